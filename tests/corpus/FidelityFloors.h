/*
 * Holds the table that CorpusFidelityTest.cpp judges each rendered page against. The test turns
 * the rows into a map once, looks a page up by its file name without the extension, and compares
 * the page's score with the floor it finds. A page without a row is not measured against any
 * floor: the test prints a note with its score and checks just that it has not come out blank. The
 * rows are meant to be pasted from that test's printed output, so the layout here and the format
 * string there have to change together.
 */
#pragma once

// The lowest ink overlap with the reference each corpus page may have. A floor sits a little
// below the page's score when it was last refreshed (see CorpusFidelityTest.cpp), so a change
// that makes a page worse fails while the noise of antialiasing does not.

namespace testsupport {

// One row of the table. The rows are brace lists that fill the members by position, and the
// refresh prints name, floor and mark in that order, so moving a member means changing the
// printing code too. The mark comes last and has a default, which lets most rows give two values.
// A new member is easiest to add after it, again with a default, because the existing rows then
// still compile and keep their meaning.
struct FidelityFloor {
    // The metafile's name without its extension, matched exactly, case and hyphens included. It is
    // not the name the test framework shows, which goes through testNameFor. When a corpus file is
    // renamed its row has to follow, or the page counts as having no floor and the old row sits
    // unread without any complaint. Names must be unique: the map is filled with emplace, which
    // keeps the first of two equal names and drops the second silently.
    const char* name;
    // A share from 0 to 1, where 1 is complete overlap. The floor itself still passes: with 0.78 a
    // score of 0.7800 is accepted and 0.7799 fails. The refresh takes 0.01 off the score, rounds
    // down to hundredths and stops at 0, so 0.7947 becomes 0.7847 and then 0.78. A page can
    // therefore lose between 0.01 and nearly 0.02 before it fails. Scores below 0.02 end up at
    // 0.00, a floor that no score can fall below, so for those pages the blank check is what
    // remains.
    double minimumInkIou;
    // The page still comes out blank (what it shows is not played yet); without this mark a
    // blank rendering of a page whose reference shows something fails.
    bool blankToday = false;
};
// Lets a row say what its third value means. The refresh prints this very name as text, so
// renaming it here means renaming it in the format arguments of CorpusFidelityTest.cpp, or pasted
// rows will not compile. The mark is printed just for a page that is blank while its reference is
// not, so a refresh drops it once the page shows something. Until then the page is free to go
// blank again unnoticed, since the marked rows also have a floor of 0.00.
constexpr bool kBlankToday = true;

// The number after each row is the score its floor was taken from; no code reads it, but it shows
// how much room the page has. The order of rows does not matter to the lookup, and the array takes
// its size from the list. The refresh prints a row before the page is judged, so a page that got
// worse prints a lower floor, and pasting it accepts the loss: compare old and new scores first. A
// page that fails to open, or whose reference cannot be compared, prints no row, so replacing the
// whole list would lose its floor.
inline constexpr FidelityFloor kFidelityFloors[] = {
    {"bitmaps_alpha", 0.06}, // 0.0786
    {"bitmaps_blt", 0.05}, // 0.0690
    {"bitmaps_bpp", 0.03}, // 0.0472
    {"bitmaps_photo", 0.01}, // 0.0299
    {"bitmaps_rle", 0.02}, // 0.0315
    {"bitmaps_rops", 0.04}, // 0.0551
    {"brushes_hatch", 0.78}, // 0.7947
    {"brushes_pattern", 0.96}, // 0.9701
    {"clip_rects", 0.15}, // 0.1622
    {"clip_regions", 0.07}, // 0.0889
    {"gradients", 0.01}, // 0.0255
    {"lines_polyline", 0.84}, // 0.8510
    {"misc_records", 0.65}, // 0.6675
    {"paths_clip", 0.22}, // 0.2312
    {"paths_fill_stroke", 0.79}, // 0.8058
    {"pens_caps_joins", 0.88}, // 0.8961
    {"pens_styles", 0.80}, // 0.8135
    {"rand_mixed", 0.27}, // 0.2811
    {"rand_shapes", 0.94}, // 0.9598
    {"rand_text", 0.63}, // 0.6457
    {"rop2_modes", 0.45}, // 0.4691
    {"shapes_arcs", 0.91}, // 0.9257
    {"shapes_basic", 0.96}, // 0.9800
    {"shapes_bezier", 0.85}, // 0.8659
    {"shapes_polygons", 0.95}, // 0.9621
    {"sink_form", 0.57}, // 0.5860
    {"sink_invoice", 0.69}, // 0.7084
    {"sink_landscape_sheet", 0.68}, // 0.6921
    {"sink_newsletter", 0.28}, // 0.2930
    {"sink_report_chart", 0.45}, // 0.4676
    {"text_align", 0.77}, // 0.7842
    {"text_bkmode", 0.32}, // 0.3319
    {"text_charsets", 0.83}, // 0.8479
    {"text_drawtext", 0.79}, // 0.8058
    {"text_extw", 0.78}, // 0.7945
    {"text_fonts", 0.77}, // 0.7855
    {"text_rotated", 0.15}, // 0.1601
    {"text_styles", 0.80}, // 0.8173
    {"xform_600dpi", 0.79}, // 0.8004
    {"xform_lometric", 0.83}, // 0.8450
    {"xform_mapmodes", 0.74}, // 0.7548
    {"xform_savedc", 0.94}, // 0.9507
    {"xform_twips", 0.81}, // 0.8259
    {"xform_world", 0.86}, // 0.8732
    {"EmfPlusReader__hughbe", 0.00, kBlankToday}, // 0.0000
    {"EmfReader__EMFSpool_0017", 0.52}, // 0.5330
    {"EmfReader__EMFSpool_0018", 0.51}, // 0.5282
    {"EmfReader__LibreOffice_1", 0.94}, // 0.9590
    {"EmfReader__LibreOffice_20000532000076E3000072DCFAEC1969", 0.97}, // 0.9860
    {"EmfReader__LibreOffice_37281_reduced", 0.00}, // 0.0019
    {"EmfReader__LibreOffice_60638_shape2", 0.97}, // 0.9820
    {"EmfReader__LibreOffice_DrawLineWithTexture", 0.00, kBlankToday}, // 0.0000
    {"EmfReader__LibreOffice_ETO_PDY", 0.25}, // 0.2623
    {"EmfReader__LibreOffice_TestCreatePen", 0.81}, // 0.8233
    {"EmfReader__LibreOffice_TestDrawLine", 0.09}, // 0.1016
    {"EmfReader__LibreOffice_TestDrawString", 0.96}, // 0.9783
    {"EmfReader__LibreOffice_TestDrawStringTransparent", 0.99}, // 1.0000
    {"EmfReader__LibreOffice_TestLinearGradient", 0.49}, // 0.5017
    {"EmfReader__LibreOffice_TextMapMode", 0.51}, // 0.5208
    {"EmfReader__LibreOffice_TextureBrush", 0.00, kBlankToday}, // 0.0000
    {"EmfReader__LibreOffice_TileImage", 0.03}, // 0.0479
    {"EmfReader__LibreOffice_bug3", 0.51}, // 0.5235
    {"EmfReader__LibreOffice_bug3a", 0.31}, // 0.3230
    {"EmfReader__LibreOffice_bug3d", 0.00, kBlankToday}, // 0.0000
    {"EmfReader__LibreOffice_computer_mail", 0.25}, // 0.2676
    {"EmfReader__LibreOffice_emf", 0.60}, // 0.6155
    {"EmfReader__LibreOffice_fdo48916", 0.93}, // 0.9481
    {"EmfReader__LibreOffice_fdo79679-2", 0.68}, // 0.6989
    {"EmfReader__LibreOffice_image004", 0.76}, // 0.7767
    {"EmfReader__LibreOffice_image1", 0.09}, // 0.1039
    {"EmfReader__LibreOffice_image15", 0.52}, // 0.5333
    {"EmfReader__LibreOffice_image1_1", 0.67}, // 0.6834
    {"EmfReader__LibreOffice_image1_2", 0.63}, // 0.6461
    {"EmfReader__LibreOffice_image21", 0.63}, // 0.6499
    {"EmfReader__LibreOffice_image3", 0.69}, // 0.7055
    {"EmfReader__LibreOffice_landscape", 0.41}, // 0.4272
    {"EmfReader__LibreOffice_line_styles", 0.09}, // 0.1007
    {"EmfReader__LibreOffice_rotimage2", 0.13}, // 0.1478
    {"EmfReader__LibreOffice_sign_with_bold_border", 0.83}, // 0.8434
    {"EmfReader__LibreOffice_sine_wave", 0.73}, // 0.7487
    {"EmfReader__LibreOffice_tdf104771-no-text", 0.90}, // 0.9181
    {"EmfReader__LibreOffice_tdf39894", 0.95}, // 0.9673
    {"EmfReader__LibreOffice_test-bug-70710", 0.00}, // 0.0191
    {"EmfReader__LibreOffice_test_libuemf_ref30", 0.98}, // 0.9934
    {"EmfReader__NicheRecords", 0.00}, // 0.0000
    {"EmfReader__agree", 0.98}, // 0.9921
    {"EmfReader__aspose_File1", 0.92}, // 0.9328
    {"EmfReader__aspose_Picture1", 0.96}, // 0.9753
    {"EmfReader__aspose_SmoothingTest", 0.40}, // 0.4146
    {"EmfReader__aspose_TextHintTest", 0.98}, // 0.9939
    {"EmfReader__aspose_missing-font", 0.78}, // 0.7944
    {"EmfReader__balloon", 0.98}, // 0.9942
    {"EmfReader__bandaid", 0.98}, // 0.9992
    {"EmfReader__bird32", 0.96}, // 0.9724
    {"EmfReader__building", 0.98}, // 0.9978
    {"EmfReader__car", 0.96}, // 0.9790
    {"EmfReader__champgne", 0.97}, // 0.9812
    {"EmfReader__flower", 0.97}, // 0.9837
    {"EmfReader__gadgetlogo3", 0.66}, // 0.6729
    {"EmfReader__hatecomp", 0.96}, // 0.9779
    {"EmfReader__l_image001", 0.84}, // 0.8584
    {"EmfReader__l_image005", 0.96}, // 0.9777
    {"EmfReader__libgdiplus_image57", 0.75}, // 0.7604
    {"EmfReader__nt4_l_image001", 0.84}, // 0.8502
    {"EmfReader__nt4_l_image004", 0.00, kBlankToday}, // 0.0000
    {"EmfReader__nt4_l_image005", 0.95}, // 0.9680
    {"EmfReader__nt4_l_image011", 0.83}, // 0.8420
    {"EmfReader__nt4_l_image013", 0.44}, // 0.4570
    {"EmfReader__nt4_l_image015", 0.44}, // 0.4589
    {"EmfReader__nt4_p_image002", 0.69}, // 0.7034
    {"EmfReader__nt4_p_image004", 0.59}, // 0.6020
    {"EmfReader__nt4_p_image006", 0.96}, // 0.9711
    {"EmfReader__nt4_p_image010", 0.92}, // 0.9397
    {"EmfReader__p_image002", 0.74}, // 0.7511
    {"EmfReader__p_image006", 0.96}, // 0.9766
    {"EmfReader__sailboat", 0.94}, // 0.9505
    {"EmfReader__tennis", 0.95}, // 0.9653
    {"EmfReader__test4", 0.00, kBlankToday}, // 0.0000
    {"EmfReader__triumph", 0.98}, // 0.9916
    {"dtformats__Memo", 0.98}, // 0.9988
    {"image-type__test-2", 0.98}, // 0.9947
    {"image-type__test", 0.00}, // 0.0000
    {"libemf2svg__EA-test-file-001", 0.84}, // 0.8523
    {"libemf2svg__EA-test-file-002", 0.84}, // 0.8544
    {"libemf2svg__EA-test-file-004", 0.85}, // 0.8633
    {"libemf2svg__EA-test-file-011", 0.82}, // 0.8333
    {"libemf2svg__EA-test-file-015", 0.87}, // 0.8848
    {"libemf2svg__EA-test-file-020", 0.77}, // 0.7823
    {"libemf2svg__EA-test-file-030", 0.95}, // 0.9622
    {"libemf2svg__EA-test-file-101", 0.86}, // 0.8717
    {"libemf2svg__EA-test-file-102", 0.85}, // 0.8645
    {"libemf2svg__test-000", 0.21}, // 0.2210
    {"libemf2svg__test-001", 0.61}, // 0.6271
    {"libemf2svg__test-004", 0.51}, // 0.5255
    {"libemf2svg__test-007", 0.97}, // 0.9816
    {"libemf2svg__test-011", 0.44}, // 0.4537
    {"libemf2svg__test-013", 0.13}, // 0.1469
    {"libemf2svg__test-022", 0.76}, // 0.7797
    {"libemf2svg__test-023", 0.97}, // 0.9879
    {"libemf2svg__test-025", 0.79}, // 0.8017
    {"libemf2svg__test-030", 0.99}, // 1.0000
    {"libemf2svg__test-031", 0.98}, // 0.9988
    {"libemf2svg__test-032", 0.58}, // 0.5941
    {"libemf2svg__test-033", 0.53}, // 0.5450
    {"libemf2svg__test-034", 0.96}, // 0.9724
    {"libemf2svg__test-038", 0.99}, // 1.0000
    {"libemf2svg__test-039", 0.98}, // 0.9934
    {"libemf2svg__test-040", 0.98}, // 0.9947
    {"libemf2svg__test-041", 0.99}, // 1.0000
    {"libemf2svg__test-042", 0.00}, // 0.0000
    {"libemf2svg__test-043", 0.00}, // 0.0000
    {"libemf2svg__test-044", 0.75}, // 0.7600
    {"libemf2svg__test-045", 0.99}, // 1.0000
    {"libemf2svg__test-046", 0.00}, // 0.0000
    {"libemf2svg__test-047", 0.00}, // 0.0000
    {"libemf2svg__test-048", 0.99}, // 1.0000
    {"libemf2svg__test-049", 0.00}, // 0.0000
    {"libemf2svg__test-053", 0.55}, // 0.5628
    {"libemf2svg__test-056", 0.51}, // 0.5273
    {"libemf2svg__test-057", 0.67}, // 0.6812
    {"libemf2svg__test-060", 0.61}, // 0.6289
    {"libemf2svg__test-061", 0.52}, // 0.5327
    {"libemf2svg__test-064", 0.66}, // 0.6749
    {"libemf2svg__test-065", 0.13}, // 0.1423
    {"libemf2svg__test-068", 0.77}, // 0.7820
    {"libemf2svg__test-069", 0.63}, // 0.6402
    {"libemf2svg__test-072", 0.54}, // 0.5511
    {"libemf2svg__test-076", 0.46}, // 0.4708
    {"libemf2svg__test-080", 0.50}, // 0.5109
    {"libemf2svg__test-082", 0.68}, // 0.6953
    {"libemf2svg__test-083", 0.57}, // 0.5842
    {"libemf2svg__test-089", 0.55}, // 0.5628
    {"libemf2svg__test-092", 0.40}, // 0.4191
    {"libemf2svg__test-103", 0.75}, // 0.7600
    {"libemf2svg__test-104", 0.93}, // 0.9436
    {"libemf2svg__test-105", 0.62}, // 0.6301
    {"libemf2svg__test-107", 0.54}, // 0.5577
    {"libemf2svg__test-108", 0.43}, // 0.4439
    {"libemf2svg__test-109", 0.55}, // 0.5638
    {"libemf2svg__test-118", 0.02}, // 0.0356
    {"libemf2svg__test-120", 0.26}, // 0.2758
    {"libemf2svg__test-121", 0.54}, // 0.5550
    {"libemf2svg__test-123", 0.97}, // 0.9824
    {"libemf2svg__test-124", 0.94}, // 0.9592
    {"libemf2svg__test-127", 0.75}, // 0.7680
    {"libemf2svg__test-131", 0.96}, // 0.9758
    {"libemf2svg__test-132", 0.96}, // 0.9793
    {"libemf2svg__test-138", 0.64}, // 0.6510
    {"libemf2svg__test-142", 0.45}, // 0.4690
    {"libemf2svg__test-149", 0.63}, // 0.6401
    {"libemf2svg__test-150", 0.83}, // 0.8450
    {"libemf2svg__test-152", 0.16}, // 0.1736
    {"libemf2svg__test-154", 0.21}, // 0.2212
    {"libemf2svg__test-156", 0.74}, // 0.7565
    {"libemf2svg__test-157", 0.74}, // 0.7577
    {"libemf2svg__test-158", 0.73}, // 0.7431
    {"libemf2svg__test-159", 0.75}, // 0.7644
    {"libemf2svg__test-160", 0.98}, // 0.9914
    {"libemf2svg__test-161", 0.98}, // 0.9940
    {"libemf2svg__test-164", 0.11}, // 0.1299
    {"libemf2svg__test-165", 0.73}, // 0.7423
    {"libemf2svg__test-166", 0.77}, // 0.7854
    {"libemf2svg__test-167", 0.71}, // 0.7296
    {"libemf2svg__test-168", 0.80}, // 0.8103
    {"libemf2svg__test-171", 0.99}, // 1.0000
    {"libemf2svg__test-172", 0.79}, // 0.8067
    {"libemf2svg__test-174", 0.41}, // 0.4237
    {"libemf2svg__test-175", 0.78}, // 0.7957
    {"libemf2svg__test-176", 0.91}, // 0.9232
    {"libemf2svg__test-178", 0.98}, // 0.9938
    {"libemf2svg__test-179", 0.97}, // 0.9893
    {"libemf2svg__test-180", 0.96}, // 0.9774
    {"libemf2svg__test-181", 0.00, kBlankToday}, // 0.0000
    {"libemf2svg__test-182", 0.88}, // 0.8921
    {"libemf2svg__test-183", 0.58}, // 0.5967
    {"libemf2svg__test-184", 0.90}, // 0.9196
    {"libemf2svg__test-185", 0.46}, // 0.4766
    {"libemf2svg__test-186", 0.55}, // 0.5657
    {"libgdiplus__test", 0.02}, // 0.0334
    {"poi__63327", 0.58}, // 0.5916
    {"poi__SimpleEMF_mac", 0.78}, // 0.7918
    {"poi__SimpleEMF_windows", 0.22}, // 0.2360
    {"poi__jack-sign", 0.40}, // 0.4186
    {"poi__nested_wmf", 0.02}, // 0.0356
    {"poi__vector_image", 0.94}, // 0.9587
    {"poi__wrench", 0.97}, // 0.9880
    {"runtime-assets__milkmateya01", 0.96}, // 0.9799
};

} // namespace testsupport
