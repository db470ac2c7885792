/* Times GDI's own open + play of enhanced metafiles, for comparison with our engine:
 *   wine_play.exe WIDTH HEIGHT REPEATS FILE.emf...
 * For each file, REPEATS times: GetEnhMetaFile, a white fill, PlayEnhMetaFile onto a 24-bit
 * DIB section (the frame stretched over the whole bitmap), DeleteEnhMetaFile, GdiFlush.
 * Prints "name<TAB>median ms" per file, or "name<TAB>failed". */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int compare(const void* a, const void* b)
{
    const double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

int main(int argc, char** argv)
{
    if (argc < 5) {
        fprintf(stderr, "usage: wine_play.exe WIDTH HEIGHT REPEATS FILE.emf...\n");
        return 2;
    }
    const int width = atoi(argv[1]), height = atoi(argv[2]), repeats = atoi(argv[3]);
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = NULL;
    HDC dc = CreateCompatibleDC(NULL);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    SelectObject(dc, bitmap);
    const RECT rect = {0, 0, width, height};
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    double* times = malloc(sizeof(double) * (size_t)repeats);
    for (int f = 4; f < argc; ++f) {
        const char* name = strrchr(argv[f], '\\');
        name = name ? name + 1 : argv[f];
        int ok = 1;
        for (int r = 0; r < repeats && ok; ++r) {
            LARGE_INTEGER start, end;
            QueryPerformanceCounter(&start);
            HENHMETAFILE metafile = GetEnhMetaFileA(argv[f]);
            if (!metafile) {
                ok = 0;
                break;
            }
            FillRect(dc, &rect, (HBRUSH)GetStockObject(WHITE_BRUSH));
            PlayEnhMetaFile(dc, metafile, &rect);
            DeleteEnhMetaFile(metafile);
            GdiFlush();
            QueryPerformanceCounter(&end);
            times[r] = (double)(end.QuadPart - start.QuadPart) * 1000.0 / (double)frequency.QuadPart;
        }
        if (!ok) {
            printf("%s\tfailed\n", name);
        } else {
            qsort(times, (size_t)repeats, sizeof(double), compare);
            printf("%s\t%.3f\n", name, times[repeats / 2]);
        }
        fflush(stdout);
    }
    return 0;
}
