/* Runs the README's caller on a grey picture, with the tuning document that the argument names. */
#include <stdio.h>
#include <string.h>
#include <zel/zel.h>

enum { kWidth = 640, kHeight = 480 };

ZelStatus SmoothSkin(uint8_t* pixels, int32_t width, int32_t height, const char* tuningXml);

int main(int argc, char** argv) {
    static char tuning[1 << 20];
    static uint8_t pixels[kWidth * kHeight * 3 / 2];
    FILE* file = argc == 2 ? fopen(argv[1], "r") : NULL;
    if (!file || fread(tuning, 1, sizeof tuning - 1, file) == 0) return 2;
    memset(pixels, 128, sizeof pixels);

    printf("%s, type %d, for %s\n%s\n%s\n", ZelEngineGetVersion(), (int)ZelEngineGetLibType(), ZelEngineGetTargetGpu(),
           ZelEngineGetZelCpuVersion(), ZelEngineGetZelGpuVersion());
    return SmoothSkin(pixels, kWidth, kHeight, tuning) != ZEL_OK;
}
