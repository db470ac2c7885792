/*
 * Holds the pass marks for the corpus test of EMF+ pictures, one row per metafile. The test looks
 * a page up by its file stem, scanning from the top, and fails when the measured ink overlap is
 * below the row's number. A page with no row gets only the blank check and a printed hint.
 */
#pragma once

// The lowest ink overlap the EMF+ picture of each corpus page with EMF+ records may have with
// the page's GDI reference (see PlusFidelityTest.cpp). A floor sits a little below the page's
// score when it was last refreshed.

#include "FidelityFloors.h"

namespace testsupport {

// Each row is pasted from the test's score printer, which takes 0.01 off the score, rounds down to
// two decimals and stops at 0: 0.0826 becomes 0.0726 and then 0.07. The trailing score is rounded
// to four places, so a printed 1.0000 can be slightly less than 1 and go with 0.98. A floor of
// 0.00 asks for no overlap.
inline constexpr FidelityFloor kPlusFidelityFloors[] = {
    {"EmfPlusReader__hughbe", 0.07}, // 0.0826
    {"EmfReader__LibreOffice_1", 0.96}, // 0.9741
    {"EmfReader__LibreOffice_60638_shape2", 0.95}, // 0.9694
    {"EmfReader__LibreOffice_DrawLineWithTexture", 0.98}, // 0.9942
    {"EmfReader__LibreOffice_TestDrawLine", 0.09}, // 0.1004
    {"EmfReader__LibreOffice_TestDrawString", 0.19}, // 0.2067
    {"EmfReader__LibreOffice_TestDrawStringTransparent", 0.00}, // 0.0000
    {"EmfReader__LibreOffice_TestLinearGradient", 0.98}, // 1.0000
    {"EmfReader__LibreOffice_TextureBrush", 0.97}, // 0.9892
    {"EmfReader__LibreOffice_TileImage", 0.84}, // 0.8565
    {"EmfReader__LibreOffice_bug3", 0.85}, // 0.8682
    {"EmfReader__LibreOffice_bug3a", 0.87}, // 0.8815
    {"EmfReader__LibreOffice_bug3d", 0.00}, // 0.0000
    {"EmfReader__LibreOffice_image1", 0.95}, // 0.9603
    {"EmfReader__LibreOffice_image15", 0.56}, // 0.5777
    {"EmfReader__LibreOffice_image1_1", 0.77}, // 0.7863
    {"EmfReader__LibreOffice_image21", 0.68}, // 0.6928
    {"EmfReader__LibreOffice_image3", 0.74}, // 0.7524
    {"EmfReader__aspose_Picture1", 0.96}, // 0.9765
    {"EmfReader__aspose_missing-font", 0.97}, // 0.9824
    {"EmfReader__libgdiplus_image57", 0.87}, // 0.8811
    {"libemf2svg__EA-test-file-020", 0.89}, // 0.9082
    {"libemf2svg__EA-test-file-101", 0.90}, // 0.9127
    {"libemf2svg__EA-test-file-102", 0.88}, // 0.8997
    {"libemf2svg__test-000", 0.81}, // 0.8285
    {"libemf2svg__test-038", 0.00}, // 0.0000
    {"libemf2svg__test-068", 0.92}, // 0.9355
    {"libemf2svg__test-109", 0.86}, // 0.8765
    {"libemf2svg__test-118", 0.80}, // 0.8128
    {"libemf2svg__test-120", 0.79}, // 0.8074
    {"libemf2svg__test-150", 0.94}, // 0.9508
    {"libemf2svg__test-160", 0.98}, // 0.9926
    {"libemf2svg__test-161", 0.98}, // 0.9946
    {"libemf2svg__test-179", 0.90}, // 0.9141
    {"libemf2svg__test-180", 0.83}, // 0.8498
    {"libemf2svg__test-182", 0.89}, // 0.9090
    {"libemf2svg__test-183", 0.77}, // 0.7863
    {"libemf2svg__test-184", 0.97}, // 0.9849
    {"libemf2svg__test-185", 0.60}, // 0.6158
    {"poi__SimpleEMF_windows", 0.69}, // 0.7065
    {"poi__nested_wmf", 0.88}, // 0.8951
};

} // namespace testsupport
