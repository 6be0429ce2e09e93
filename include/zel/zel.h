/* libQZZelEngineHAL: finds faces in camera frames and beautifies them, in video and in stills.
 *
 * Create an engine with ZelEngineCreate and reach every request through its operation table:
 *
 *     engine->ops->ProcessImage(engine, frameId, &frame, NULL, 0);
 *
 * Records have natural alignment and native pointers. Geometry is in pixels of the caller's frame, with the origin at
 * the top left; angles are whole degrees; a level runs from 0 (off) to 255 (strongest).
 */
#ifndef ZEL_ZEL_H
#define ZEL_ZEL_H

#include <stdint.h>

#if defined(__GNUC__)
#define ZEL_API __attribute__((visibility("default")))
#else
#define ZEL_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Status ---------------------------------------------------------------------------------------------------- */

/* The signed 32-bit result of every operation: 0 is success, a negative value an error, 96 to 100 a notice. */
/* clang-format off */
#if defined(__cplusplus) && __cplusplus >= 201703L
enum [[nodiscard]] ZelStatus : int32_t {
#else
typedef int32_t ZelStatus;
enum {
#endif
    ZEL_OK = 0,                   /* Success. */
    ZEL_FAIL = -1,                /* A failure without a code of its own, such as a thread or GL error. */
    ZEL_CANCELLED = -2,           /* The work was stopped on request. */
    ZEL_NO_SYSTEM_RESOURCES = -3, /* Out of memory. */
    ZEL_INVALID_ARG = -4,         /* An argument was refused; nothing was changed. */
    ZEL_NOT_FOUND = -5,           /* What was looked for is not there. */
    ZEL_NOT_SUPPORTED = -6,       /* Not in this mode, or not while paused. */
    ZEL_FMT_NOT_SUPPORTED = -7,   /* Not for this pixel format. */
    ZEL_NOT_IMPLEMENTED = -8,     /* Not in this library. */
    ZEL_BAD_STRUCT_SIZE = -9,     /* A record's size field is wrong. */
    ZEL_BAD_IMAGE_SIZE = -10,     /* Not for this width or height. */
    ZEL_LIB_ERROR = -100,         /* A component failed. */
    ZEL_FACE_TOO_SMALL = -101,    /* The face is too small to classify. */
    ZEL_NOT_EXECUTED = 96,        /* Notice: the step did not run. */
    ZEL_NO_CORRECTION = 97,       /* Notice: there was nothing to correct. */
    ZEL_CANCELLED_NOTICE = 98,    /* Notice: the step was stopped. */
    ZEL_WARNING = 99,             /* Notice: done, with a reservation. */
    ZEL_LIB_INFO = 100            /* Notice: information only. */
};
/* clang-format on */

/* ---- Images ---------------------------------------------------------------------------------------------------- */

/* Bits 28-31: the family (1 is 4:4:4, 2 is 4:2:2, 3 is 4:2:0, 4 grey, 5 RGB). Bits 20-21: planes minus one. Low bits:
 * the component order. Family 2 needs an even width, family 3 an even width and height. YUV is full-range BT.601. */
typedef uint32_t ZelImageFormat;
enum {
    ZEL_IMG_444_PACKED = 0x10000001,      /* Y U V. */
    ZEL_IMG_444_PACKED4 = 0x10000002,     /* Four bytes a pixel. */
    ZEL_IMG_444_PACKED4_ALT = 0x10000003, /* Four bytes a pixel, in the other component order. */
    ZEL_IMG_444_PLANAR = 0x10200001,      /* Planes Y, U, V of full size. */
    ZEL_IMG_YUYV = 0x20000001,            /* Y0 U Y1 V. */
    ZEL_IMG_UYVY = 0x20000002,            /* U Y0 V Y1. */
    ZEL_IMG_YUYV_ALT = 0x20000003,        /* Read as ZEL_IMG_YUYV. */
    ZEL_IMG_422_PLANAR = 0x20200001,      /* Planes Y, U, V; chroma at half width. */
    ZEL_IMG_NV12 = 0x30100001,            /* Plane Y, then (U, V) pairs at half width and height. */
    ZEL_IMG_NV21 = 0x30100002,            /* Plane Y, then (V, U) pairs at half width and height. */
    ZEL_IMG_I420 = 0x30200001,            /* Planes Y, U, V; chroma at half width and height. */
    ZEL_IMG_YV12 = 0x30200002,            /* Planes Y, V, U; chroma at half width and height. */
    ZEL_IMG_GRAY = 0x40000001,            /* Plane Y. */
    ZEL_IMG_RGB = 0x50000001,             /* R G B. */
    ZEL_IMG_RGBA = 0x50000004             /* R G B A. */
};

typedef struct ZelPlane {
    int32_t stride; /* Bytes from one row to the next; at least a row's length. */
    uint8_t* data;  /* The first byte of the top row. */
} ZelPlane;

/* Describes pixels that it does not own. Planes that the format does not use are zero. */
typedef struct ZelImage {
    ZelImageFormat format;
    int32_t width;      /* In pixels, 1 to 65535. */
    int32_t height;     /* In pixels, 1 to 65535. */
    ZelPlane planes[4]; /* Luma or the packed pixels first, then chroma as the format says. */
} ZelImage;

/* ---- Faces ----------------------------------------------------------------------------------------------------- */

enum {
    ZEL_MAX_FACES = 20,       /* Faces in one frame. */
    ZEL_FACE_POINTS = 71,     /* Landmarks of one face. */
    ZEL_MAX_FACE_CONFIGS = 27 /* Per-face settings records that an engine keeps. */
};

typedef struct ZelPoint {
    int32_t x, y; /* Pixels from the left and from the top. */
} ZelPoint;

typedef struct ZelRect {
    int32_t x, y; /* The top left corner. */
    int32_t width, height;
} ZelRect;

/* Age group and gender. */
typedef uint8_t FaceCategory;
enum {
    ZEL_CATEGORY_ALL = 0, /* Of a face: not classified. As a selector: every face. */
    ZEL_CATEGORY_BABY_MALE = 1,
    ZEL_CATEGORY_BABY_FEMALE = 2,
    ZEL_CATEGORY_BOY = 3,
    ZEL_CATEGORY_GIRL = 4,
    ZEL_CATEGORY_MAN = 5,
    ZEL_CATEGORY_WOMAN = 6,
    ZEL_CATEGORY_UNKNOWN = 255
};

typedef struct ZelFace {
    int32_t id; /* Stays the same while the face is tracked. */
    ZelRect rect;
    ZelRect eyes[2];     /* Boxes about the eyes, the left one of an upright face first; empty if not found. */
    int32_t roll;        /* -179 to 180; positive is clockwise on screen. */
    int32_t yaw;         /* Positive turns the nose to the image's left. */
    int32_t pitch;       /* The engine reports 0. */
    int32_t reserved[2]; /* Neither read nor written. */
    int32_t category;    /* A FaceCategory. */
    ZelPoint points[ZEL_FACE_POINTS]; /* Landmarks; (0, 0) stands for none. */
} ZelFace;

enum {
    ZEL_FACES_FINAL = 0x8,   /* To ProcessImage: use these faces as they are and detect nothing. */
    ZEL_FACES_REPORTED = 0xB /* The flags that GetFaces gives; they include ZEL_FACES_FINAL. */
};

typedef struct ZelFaceList {
    int32_t count;  /* In: the records of `faces`. Out of GetFaces: the faces found, which may be more. */
    uint32_t flags; /* In: ZEL_FACES_FINAL or 0. Out of GetFaces: ZEL_FACES_REPORTED. */
    ZelFace* faces; /* The caller's array. */
} ZelFaceList;

/* ---- Settings -------------------------------------------------------------------------------------------------- */

/* The levels that hold for the whole frame. */
typedef struct CpuEngineSettings {
    uint8_t sksm;      /* Skin smoothing of faces that no FaceEffectConfig selects. */
    int32_t useShar;   /* Non-zero: faceTextu and imgDeta hold, in place of the tuning document's values. */
    uint8_t faceTextu; /* Detail that smoothing keeps in the skin. */
    uint8_t imgDeta;   /* Detail that smoothing keeps elsewhere. */
    uint8_t skto;      /* Skin toning of faces that no FaceEffectConfig selects. */
    uint8_t sktoty;    /* Toning type: 0 white, 1 tan, 2 red. */
    uint8_t sl;        /* Smart light. */
    uint8_t sc;        /* Smart colour. */
    uint8_t ctemp;     /* Colour temperature. 128 is neutral, so a zeroed record tints the frame. */
    uint8_t dn;        /* Noise reduction (GPU). */
    uint8_t deflash;   /* Removal of shine from the skin (stills). */
} CpuEngineSettings;

enum {
    ZEL_FACE_CONFIG_INDIVIDUAL = 0, /* The selector is a face id. */
    ZEL_FACE_CONFIG_GLOBAL = 1      /* The selector is a FaceCategory. */
};

/* The levels of some faces. A face takes the first record for its id, else the first for its category, else the first
 * for ZEL_CATEGORY_ALL, else only the global sksm and skto. */
typedef struct FaceEffectConfig {
    uint32_t kind;     /* ZEL_FACE_CONFIG_INDIVIDUAL or ZEL_FACE_CONFIG_GLOBAL. */
    uint32_t selector; /* A face's id, or a FaceCategory. */
    uint8_t sksm;      /* Skin smoothing. */
    uint8_t skto;      /* Skin toning. */
    uint8_t slim;      /* Face slimming. */
    uint8_t eenl;      /* Eye enlargement. */
    uint8_t ecirc;     /* Lightening of the circles under the eyes. */
    uint8_t eenh;      /* Eye enhancement. */
    uint8_t threeDlk;  /* 3D look: the shading that smoothing keeps. */
    uint8_t spotrem;   /* Spot removal. */
    uint8_t spotligs;  /* Spotlight strength. */
    uint8_t spotligd;  /* Its direction: 1 from the left, 3 from the front, 5 from the right; 0 is off. */
    uint8_t noseslim;  /* Nose slimming. */
    uint8_t lipsperf;  /* Lip colour and sharpness. */
    uint8_t tw;        /* Teeth whitening. */
    uint8_t bl;        /* Blush. */
    uint8_t eybr;      /* Eyebrows. */
} FaceEffectConfig;

typedef struct ZelConfiguration {
    uint32_t eff;               /* Colour effect (GPU): 0 is none, 1 to 21 a table of the tuning document. */
    uint8_t effStrength;        /* Its level. */
    CpuEngineSettings settings; /* The levels of the whole frame. */
    uint32_t faceConfigCount;   /* The first ZEL_MAX_FACE_CONFIGS are kept. */
    const FaceEffectConfig* faceConfigs;
} ZelConfiguration;

/* ---- The engine ------------------------------------------------------------------------------------------------ */

/* Flags of ZelEngineCreate. Bits 16, 17 and 19 to 31 go unchanged to the GPU drawing engine. */
enum {
    ZEL_FLAG_ORIENTATION = 0x1,      /* Seek faces about each frame's angle, in place of at every roll. */
    ZEL_FLAG_HALF_SIZE = 0x2,        /* Video: draw frames of 1280 x 720 and more at half size. */
    ZEL_FLAG_MIRROR = 0x4,           /* The angle a stands for -a. */
    ZEL_FLAG_STILL = 0x8,            /* Still pictures: each request runs to its end before it returns. */
    ZEL_FLAG_CPU_MODE_HI = 0x10,     /* Skin toning does not fade in and out with the faces. */
    ZEL_FLAG_DETECT_ONLY = 0x20,     /* No drawing: SetConfiguration and ProcessImage answer ZEL_NOT_SUPPORTED. */
    ZEL_FLAG_FLIP = 0x40,            /* The angle a stands for 180 - a. */
    ZEL_FLAG_DRAW_OPTION = 0x80,     /* Video: smooth as for stills. */
    ZEL_FLAG_CPU_DRAW = 0x100,       /* Draw on the CPU alone, without EGL. Needs ZEL_FLAG_STILL. */
    ZEL_FLAG_VIDEO_LANDMARKS = 0x200 /* Video: ProcessImage also fits landmarks and classifies, as stills do. */
};

enum { ZEL_NO_FRAME_ID = -1 };

typedef struct ZelEngineCtx ZelEngineCtx;

/* Destroy, Pause and Resume must not overlap with another request to the same engine; the others may come from any
 * thread. A null argument or a malformed frame gives ZEL_INVALID_ARG. While the engine is paused, DetectFaces,
 * ProcessImage and GetFaces give ZEL_NOT_SUPPORTED. */
typedef struct ZelEngineOps {
    /* Waits for pending work and frees the engine. */
    void (*Destroy)(ZelEngineCtx* engine);

    /* Copies the settings; they hold from the next ProcessImage on. */
    ZelStatus (*SetConfiguration)(ZelEngineCtx* engine, const ZelConfiguration* configuration);

    /* Finds the frame's faces and their landmarks, for GetFaces. `frameId` is the caller's number for the frame, or
     * ZEL_NO_FRAME_ID. `angle` is the roll of an upright face (with ZEL_FLAG_ORIENTATION): -179 to 180, any other value
     * for unknown. In video the work goes on after the call, which returns the previous frame's status. */
    ZelStatus (*DetectFaces)(ZelEngineCtx* engine, int32_t frameId, const ZelImage* frame, int32_t angle);

    /* Corrects the frame in place. Without `faces` the engine detects them; an empty list means that there are none;
     * a list without ZEL_FACES_FINAL gives hints to the detector. The faces found are copied back into the list's
     * records; final faces come back as they were given (the engine still classifies them to choose their levels).
     * In video a frame is drawn with the previous frame's analysis, and the pixels and faces that come back are the
     * previous frame's. The frame is not read after the call has returned. */
    ZelStatus (*ProcessImage)(ZelEngineCtx* engine, int32_t frameId, const ZelImage* frame, ZelFaceList* faces,
                              int32_t angle);

    /* Gives the faces of the last completed detection. */
    ZelStatus (*GetFaces)(ZelEngineCtx* engine, ZelFaceList* faces);

    /* Drops pending work and frees what depends on the frame size. */
    ZelStatus (*Pause)(ZelEngineCtx* engine);

    /* Takes a paused engine on to frames of this size and format. */
    ZelStatus (*Resume)(ZelEngineCtx* engine, int32_t width, int32_t height, ZelImageFormat format);
} ZelEngineOps;

struct ZelEngineCtx {
    const ZelEngineOps* ops;
};

/* Creates an engine for frames of one size and format; a zero side leaves it paused. `tuningXml` is the text of a
 * tuning document and is not kept. `*engine` is written only on success. */
ZEL_API ZelStatus ZelEngineCreate(int32_t width, int32_t height, ZelImageFormat format, uint32_t flags,
                                  const char* tuningXml, ZelEngineCtx** engine);

/* Switches the GPU's debugging overlay: non-zero is on. Does nothing in an engine without a GPU. */
ZEL_API void ZelEngineCtx_SetShowFaceRectangles(ZelEngineCtx* engine, int32_t showFaces, int32_t showEyes);

/* Compiles every shader and stores the binaries in `directory` (cut at 128 characters; null or empty for the default),
 * so that engines whose tuning document names it start at once. */
ZEL_API ZelStatus ZelDoCalibration(const char* directory);

/* Constant texts and numbers that identify the library. */
ZEL_API const char* ZelEngineGetVersion(void);
ZEL_API const char* ZelEngineGetZelCpuVersion(void);
ZEL_API const char* ZelEngineGetZelGpuVersion(void);
ZEL_API const char* ZelEngineGetTargetGpu(void);
ZEL_API int32_t ZelEngineGetLibType(void);

#ifdef __cplusplus
}
#endif

#endif /* ZEL_ZEL_H */
