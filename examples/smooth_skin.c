/*
 * Runs one NV21 picture through a temporary engine that is created, configured, used once and
 * destroyed within the call.
 */
#include <stddef.h>
#include <zel/zel.h>

/* Smooths the skin of every face in an NV21 picture, in place. */
ZelStatus SmoothSkin(uint8_t* pixels, int32_t width, int32_t height, const char* tuningXml) {
    /* The interleaved chroma follows the luma with the same stride and no gap: at 640 by 480 it
       starts at byte 307200. */
    const ZelImage picture = {ZEL_IMG_NV21, width, height, {{width, pixels}, {width, pixels + width * height}}};
    const FaceEffectConfig everyone = {.kind = ZEL_FACE_CONFIG_GLOBAL, .selector = ZEL_CATEGORY_ALL, .sksm = 200};
    const ZelConfiguration settings = {.settings = {.ctemp = 128}, .faceConfigCount = 1, .faceConfigs = &everyone};

    ZelEngineCtx* engine;
    const uint32_t flags = ZEL_FLAG_STILL | ZEL_FLAG_CPU_DRAW;
    ZelStatus status = ZelEngineCreate(width, height, ZEL_IMG_NV21, flags, tuningXml, &engine);
    if (status != ZEL_OK) return status;

    status = engine->ops->SetConfiguration(engine, &settings);
    if (status == ZEL_OK) status = engine->ops->ProcessImage(engine, ZEL_NO_FRAME_ID, &picture, NULL, 0);
    /* Reached after a failure too; status keeps the first error. */
    engine->ops->Destroy(engine);
    return status;
}
