/* Times GDI's own open + play of enhanced metafiles, for comparison with our engine:
 *   wine_play.exe WIDTH HEIGHT REPEATS keep|new FILE...
 * For each file, one untimed play first (fonts and caches warm, the file known to open), then
 * REPEATS timed plays, each: GetEnhMetaFile, a white fill, PlayEnhMetaFile onto a 24-bit DIB
 * section (the frame stretched over the whole bitmap), DeleteEnhMetaFile, GdiFlush. With
 * "keep" the DIB section is made once per file, as a viewer keeps its page between redraws of
 * one size; with "new" every timed play makes its own and deletes it.
 * Prints "name<TAB>median ms" per file, or "name<TAB>failed". quorvel_side_play is the other
 * side, with the same arguments and output. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int compare(const void* a, const void* b)
{
    const double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

static HBITMAP makePage(HDC dc, int width, int height)
{
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = NULL;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    SelectObject(dc, bitmap);
    return bitmap;
}

/* One play; with a fresh page it is made and deleted within. 0 when the file does not open. */
static int playOnce(HDC dc, const char* path, int width, int height, int fresh)
{
    const RECT rect = {0, 0, width, height};
    HENHMETAFILE metafile = GetEnhMetaFileA(path);
    if (!metafile)
        return 0;
    HBITMAP page = NULL;
    HGDIOBJ previous = NULL;
    if (fresh) {
        previous = GetCurrentObject(dc, OBJ_BITMAP);
        page = makePage(dc, width, height);
    }
    FillRect(dc, &rect, (HBRUSH)GetStockObject(WHITE_BRUSH));
    PlayEnhMetaFile(dc, metafile, &rect);
    DeleteEnhMetaFile(metafile);
    if (fresh) {
        SelectObject(dc, previous);
        DeleteObject(page);
    }
    GdiFlush();
    return 1;
}

int main(int argc, char** argv)
{
    if (argc < 6 || (strcmp(argv[4], "keep") != 0 && strcmp(argv[4], "new") != 0)) {
        fprintf(stderr, "usage: wine_play.exe WIDTH HEIGHT REPEATS keep|new FILE...\n");
        return 2;
    }
    const int width = atoi(argv[1]), height = atoi(argv[2]), repeats = atoi(argv[3]);
    const int fresh = strcmp(argv[4], "new") == 0;
    if (width <= 0 || height <= 0 || repeats <= 0) {
        fprintf(stderr, "wine_play.exe: WIDTH, HEIGHT and REPEATS must be positive\n");
        return 2;
    }
    HDC dc = CreateCompatibleDC(NULL);
    makePage(dc, width, height); /* the kept page; a fresh one replaces it for each play */
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    double* times = malloc(sizeof(double) * (size_t)repeats);
    for (int f = 5; f < argc; ++f) {
        const char* name = strrchr(argv[f], '\\');
        name = name ? name + 1 : argv[f];
        int ok = playOnce(dc, argv[f], width, height, 0);
        for (int r = 0; r < repeats && ok; ++r) {
            LARGE_INTEGER start, end;
            QueryPerformanceCounter(&start);
            ok = playOnce(dc, argv[f], width, height, fresh);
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
