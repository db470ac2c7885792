// Writes the bundled sample print job: three A4 pages as enhanced metafiles (a letter, a
// table and a chart) and the job description file that names them by relative path.
//
//   quorvel-samplejob OUTPUT_FOLDER
//
// The output is deterministic, so the committed samples can be compared with a fresh run.

#include "EmfWriter.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using emfwriter::EmfWriter;
using emfwriter::Point;

// Packs the channels with red in the lowest byte, the order GDI's COLORREF uses, so Rgb(31, 78,
// 121) gives 0x794E1F. Nothing is clamped or masked: a channel outside 0 to 255 would spill into
// its neighbours.
constexpr std::uint32_t Rgb(int r, int g, int b)
{
    return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16);
}

// The high bit tells a GDI stock object from one the page created itself: StockObject(NullPen) is
// 0x80000008, while a plain 8 selects the page's own object 8.
constexpr std::uint32_t StockObject(int index)
{
    return 0x80000000u | std::uint32_t(index);
}
// These are GDI's own numeric values and go into the records as they are, so they cannot be
// renumbered. Left alignment is 0 and is written as a bare 0 below.
constexpr int NullBrush = 5;
constexpr int NullPen = 8;
constexpr int Transparent = 1;
constexpr int FwBold = 700;
constexpr int TaRight = 2;
constexpr int TaCenter = 6;

// A4 at 96 dpi: 794 x 1123 device pixels; coordinates below are in those pixels.
void Text(EmfWriter& page, int x, int y, const QString& text)
{
    page.extTextOutW(x, y, text);
}

// Creates the font in the given object slot and selects it at once, so it applies to all text
// until the next call. The height is passed on negated, which in GDI asks for a character height
// rather than a cell height. Each page gives every pen, brush and font its own index, counting
// from 1.
void Font(EmfWriter& page, int index, int height, const QString& face, int weight = 400, bool italic = false)
{
    page.createFont(index, -height, face, weight, italic);
    page.selectObject(std::uint32_t(index));
}

// Comes first on every page. GDI's default background mode is opaque, which would put a filled box
// behind text drawn on the coloured bands.
void Begin(EmfWriter& page)
{
    page.setBkMode(Transparent);
    page.setTextColor(Rgb(0, 0, 0));
}

// Builds the page from top to bottom. Pen, brush, font, text colour and alignment stay in force
// until replaced, so the order of the calls matters as much as their arguments.
QByteArray Letter()
{
    EmfWriter page;
    Begin(page);

    // Letterhead: a coloured band with the sender's name.
    page.createBrush(1, 0, Rgb(31, 78, 121));
    page.selectObject(1);
    page.selectObject(StockObject(NullPen));
    // GDI leaves out a rectangle's right and bottom edges, and one pixel more when the pen is
    // null. A right edge of 795 therefore fills x = 0 to 793, the full 794-pixel page width.
    page.rectangle(0, 0, 795, 96);
    page.setTextColor(Rgb(255, 255, 255));
    Font(page, 2, 30, "Liberation Serif", FwBold);
    Text(page, 72, 26, "Harbour & Vale Surveyors");
    Font(page, 3, 13, "Liberation Sans");
    Text(page, 72, 62, "12 Quayside Walk  \u00b7  Porthaven PH4 2QT  \u00b7  01632 960 418");

    page.setTextColor(Rgb(0, 0, 0));
    Font(page, 4, 15, "Liberation Serif");
    const QStringList address = {"Ms Eleanor Whitcombe", "Flat 3, The Old Granary", "Mill Lane",
                                 "Eastbrook EB7 9LN"};
    int y = 150;
    for (const QString& line : address) {
        Text(page, 72, y, line);
        y += 20;
    }
    // With right alignment x is where the text ends, so the date finishes at the right margin,
    // 722. The alignment has to be set back to 0 afterwards, or the lines that follow would end at
    // x = 72.
    page.setTextAlign(TaRight);
    Text(page, 722, 150, "14 March 2024");
    page.setTextAlign(0);

    Font(page, 5, 15, "Liberation Serif", FwBold);
    Text(page, 72, 270, "Re: Survey of 3 The Old Granary, Mill Lane");

    Font(page, 6, 15, "Liberation Serif");
    const QStringList body = {
        "Dear Ms Whitcombe,",
        "",
        "Thank you for instructing us to survey the property. Our surveyor visited on",
        "Tuesday and found the building to be in sound condition for its age. The roof",
        "covering was renewed within the last ten years and shows no sign of leaks.",
        "",
        "We noted some damp at the foot of the north wall of the kitchen, most likely",
        "caused by a blocked gutter outlet above it. Clearing the outlet and letting the",
        "wall dry out over the coming months should resolve it; we would suggest a",
        "second look in the autumn.",
        "",
        "The electrical installation was tested in 2019 and the certificate is with the",
        "vendor's solicitors. The gas boiler was serviced in January.",
        "",
        "Our full report, with photographs, follows under separate cover. Please do",
        "not hesitate to call if anything in it is unclear.",
        "",
        "Yours sincerely,",
    };
    y = 320;
    for (const QString& line : body) {
        // An empty string draws nothing but still moves y on, which makes the gap between
        // paragraphs. The 18 entries put the last line at 320 + 17 * 22 = 694; one more would
        // start at 716, inside the signature's area.
        if (!line.isEmpty())
            Text(page, 72, y, line);
        y += 22;
    }

    // Signature: a pen stroke, then the name.
    page.createPen(7, 0, 2, Rgb(20, 40, 120));
    page.selectObject(7);
    // A start point and then three points for each curve, so the count must be 1 + 3n; here seven
    // points make two curves. The control points on either side of (160, 750) lie on one straight
    // line through it, which keeps the join smooth.
    page.polyBezier16({{80, 760}, {110, 720}, {130, 790}, {160, 750}, {190, 710}, {200, 780}, {240, 745}});
    Font(page, 8, 15, "Liberation Serif", FwBold);
    Text(page, 72, 800, "Thomas Penrose MRICS");
    Font(page, 9, 13, "Liberation Serif", 400, true);
    Text(page, 72, 820, "Senior Building Surveyor");

    // Footer rule and company details.
    page.createPen(10, 0, 1, Rgb(150, 150, 150));
    page.selectObject(10);
    page.moveTo(72, 1040);
    page.lineTo(722, 1040);
    Font(page, 11, 11, "Liberation Sans");
    page.setTextColor(Rgb(100, 100, 100));
    page.setTextAlign(TaCenter);
    // 397 is the middle of the footer rule, which runs from 72 to 722.
    Text(page, 397, 1050, "Registered in England No. 0456 7821  \u00b7  Regulated by RICS");
    return page.finish();
}

QByteArray Table()
{
    EmfWriter page;
    Begin(page);

    Font(page, 1, 24, "Liberation Sans", FwBold);
    Text(page, 72, 72, "Invoice 2024-0117");
    Font(page, 2, 13, "Liberation Sans");
    Text(page, 72, 108, "Harbour & Vale Surveyors  \u00b7  payment due within 30 days");

    // Six edges bound five columns. A cell reads the edge after its own, so this list must stay
    // one longer than the header, and each row needs as many entries as the header has.
    const std::vector<int> columns = {72, 132, 442, 522, 622, 722};
    const QStringList header = {"Item", "Description", "Qty", "Unit price", "Amount"};
    const std::vector<QStringList> rows = {
        {"1", "Building survey, full report", "1", "650.00", "650.00"},
        {"2", "Damp assessment, kitchen wall", "1", "120.00", "120.00"},
        {"3", "Photographs and site notes", "24", "2.50", "60.00"},
        {"4", "Travel (miles)", "38", "0.45", "17.10"},
        {"5", "Electrical certificate review", "1", "45.00", "45.00"},
        {"6", "Follow-up visit (autumn)", "1", "90.00", "90.00"},
        {"7", "Report binding and postage", "2", "8.50", "17.00"},
    };
    const int top = 160;
    const int rowHeight = 30;

    // Header band, then alternating row shading.
    page.selectObject(StockObject(NullPen));
    page.createBrush(3, 0, Rgb(31, 78, 121));
    page.selectObject(3);
    // The extra pixel on the right and bottom makes up for the one lost to the null pen, so the
    // fill reaches right up to the next grid line.
    page.rectangle(columns.front(), top, columns.back() + 1, top + rowHeight + 1);
    page.createBrush(4, 0, Rgb(232, 239, 247));
    page.selectObject(4);
    // Shades the second, fourth and sixth data rows. The header takes the first band, so data row
    // r starts at top + 30 * (r + 1): r = 1 gives 220. The shading precedes the grid, which would
    // otherwise be painted over.
    for (std::size_t r = 1; r < rows.size(); r += 2) {
        const int rowTop = top + rowHeight * int(r + 1);
        page.rectangle(columns.front(), rowTop, columns.back() + 1, rowTop + rowHeight + 1);
    }

    // Grid.
    page.createPen(5, 0, 1, Rgb(120, 130, 140));
    page.selectObject(5);
    page.selectObject(StockObject(NullBrush));
    // Seven data rows and the header make eight bands, so the grid ends at 160 + 30 * 8 = 400.
    const int bottom = top + rowHeight * int(rows.size() + 1);
    for (int x : columns) {
        page.moveTo(x, top);
        page.lineTo(x, bottom);
    }
    // Eight bands need nine lines, hence the inclusive bound: the first is at 160 and the last at
    // 400.
    for (std::size_t r = 0; r <= rows.size() + 1; ++r) {
        page.moveTo(columns.front(), top + rowHeight * int(r));
        page.lineTo(columns.back(), top + rowHeight * int(r));
    }

    // Cells: text columns left-aligned, numbers right-aligned.
    auto cell = [&](std::size_t column, int rowTop, const QString& text) {
        // From the third column on, text is anchored 8 pixels inside the cell's right edge: Qty
        // ends at 522 - 8 = 514. The header goes through the same rule and so lines up with its
        // figures.
        const bool numeric = column >= 2;
        page.setTextAlign(numeric ? TaRight : 0);
        Text(page, numeric ? columns[column + 1] - 8 : columns[column] + 8, rowTop + 8, text);
    };
    page.setTextColor(Rgb(255, 255, 255));
    Font(page, 6, 14, "Liberation Sans", FwBold);
    for (int c = 0; c < int(header.size()); ++c)
        cell(std::size_t(c), top, header[c]);
    page.setTextColor(Rgb(0, 0, 0));
    Font(page, 7, 14, "Liberation Sans");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < int(header.size()); ++c)
            cell(std::size_t(c), top + rowHeight * int(r + 1), rows[r][c]);
    }

    // Totals.
    Font(page, 8, 14, "Liberation Sans", FwBold);
    const QStringList labels = {"Subtotal", "VAT 20%", "Total"};
    // Written out, not computed: the row amounts add up to 999.10, and 20% of that is 199.82.
    // Changing a row means changing these by hand.
    const QStringList amounts = {"999.10", "199.82", "1,198.92"};
    for (int i = 0; i < 3; ++i) {
        const int y = bottom + 16 + i * 24;
        page.setTextAlign(TaRight);
        // 614 and 714 are the right text edges of the last two columns, 622 - 8 and 722 - 8.
        Text(page, 614, y, labels[i]);
        Text(page, 714, y, amounts[i]);
    }
    // Drawn with the grid pen, still selected, at y = 462, just above the Total line at 464.
    page.moveTo(522, bottom + 62);
    page.lineTo(722, bottom + 62);
    page.setTextAlign(0);
    Font(page, 9, 13, "Liberation Sans", 400, true);
    Text(page, 72, 1020, "Bank transfer to sort code 40-11-62, account 71093368. Thank you.");
    return page.finish();
}

QByteArray Chart()
{
    EmfWriter page;
    Begin(page);

    Font(page, 1, 24, "Liberation Sans", FwBold);
    Text(page, 72, 72, "Survey requests by quarter");
    Font(page, 2, 13, "Liberation Sans");
    Text(page, 72, 108, "Residential and commercial instructions, 2022 to 2023");

    const int left = 120, right = 720, top = 180, bottom = 640;
    // Horizontal grid lines with their values.
    page.createPen(3, 0, 1, Rgb(210, 210, 210));
    page.selectObject(3);
    page.setTextAlign(TaRight);
    for (int value = 0; value <= 100; value += 20) {
        // Maps 0 to 100 onto the 460 pixels between bottom and top, with y growing downwards: 20
        // gives 640 - 92 = 548. Multiplying before dividing matters, since value / 100 alone would
        // truncate to 0.
        const int y = bottom - (bottom - top) * value / 100;
        page.moveTo(left, y);
        page.lineTo(right, y);
        Text(page, left - 8, y - 7, QString::number(value));
    }

    // Bars: two series per quarter.
    const std::vector<int> residential = {42, 58, 66, 51, 47, 63, 79, 70};
    // The three lists run in parallel and must keep the same length, as the loops index them all
    // by the size of residential. A bar over 100 would rise above the top grid line.
    const std::vector<int> commercial = {18, 22, 25, 20, 24, 31, 35, 29};
    const QStringList quarters = {"Q1 22", "Q2 22", "Q3 22", "Q4 22", "Q1 23", "Q2 23", "Q3 23", "Q4 23"};
    // 600 pixels over eight quarters gives 75 each. A pair of bars takes 54 of them, two 26-pixel
    // spans with 2 between, starting 10 in.
    const int slot = (right - left) / int(residential.size());
    page.selectObject(StockObject(NullPen));
    page.createBrush(4, 0, Rgb(31, 78, 121));
    page.createBrush(5, 0, Rgb(230, 145, 56));
    page.setTextAlign(TaCenter);
    for (std::size_t i = 0; i < residential.size(); ++i) {
        const int x = left + slot * int(i) + 10;
        page.selectObject(4);
        page.rectangle(x, bottom - (bottom - top) * residential[i] / 100, x + 26, bottom);
        page.selectObject(5);
        page.rectangle(x + 28, bottom - (bottom - top) * commercial[i] / 100, x + 54, bottom);
        Text(page, x + 27, bottom + 8, quarters[int(i)]);
    }

    // Trend of all requests as a line with markers.
    page.createPen(6, 0, 3, Rgb(60, 140, 60));
    page.selectObject(6);
    std::vector<Point> trend;
    // The sum of both series is scaled to 120 rather than 100, since it reaches 114 in Q3 23. The
    // first quarter, 42 + 18 = 60, lands at y = 640 - 230 = 410 and x = 157, the middle of its
    // pair of bars.
    for (std::size_t i = 0; i < residential.size(); ++i)
        trend.push_back({left + slot * int(i) + slot / 2, bottom - (bottom - top) * (residential[i] + commercial[i]) / 120});
    page.polyline16(trend);
    page.createBrush(7, 0, Rgb(255, 255, 255));
    page.selectObject(7);
    // Drawn after the line so that the white discs cover it, with the trend pen still selected for
    // their outline. The uneven -5 and +6 centre the marker, because the right and bottom edges
    // are excluded.
    for (const Point& p : trend)
        page.ellipse(p.x - 5, p.y - 5, p.x + 6, p.y + 6);

    // Axes.
    page.createPen(8, 0, 2, Rgb(0, 0, 0));
    page.selectObject(8);
    page.moveTo(left, top - 10);
    page.lineTo(left, bottom);
    page.lineTo(right, bottom);

    // Legend.
    page.setTextAlign(0);
    const QStringList names = {"Residential", "Commercial", "All requests (scaled)"};
    // Object slots created above, in the order of the names: the two bar brushes and the white
    // marker brush.
    const std::vector<std::uint32_t> legendBrushes = {4, 5, 7};
    for (int i = 0; i < 3; ++i) {
        const int y = 700 + i * 26;
        // The third swatch gets the trend pen as its outline, matching the markers; the bar
        // swatches have none.
        page.selectObject(i == 2 ? 6 : StockObject(NullPen));
        page.selectObject(legendBrushes[std::size_t(i)]);
        page.rectangle(140, y, 158, y + 18);
        Text(page, 170, y + 2, names[i]);
    }

    // A pie of the 2023 split.
    const int cx = 560, cy = 760, radius = 70;
    page.selectObject(StockObject(NullPen));
    // A whole disc in the residential colour goes down first, and the wedge then covers part of
    // it, so only one share needs an outline.
    page.selectObject(4);
    page.ellipse(cx - radius, cy - radius, cx + radius, cy + radius);
    // The commercial share as a wedge: the centre and points along its arc.
    page.selectObject(5);
    std::vector<Point> wedge = {{cx, cy}};
    constexpr double Pi = 3.14159265358979323846;
    for (int step = 0; step <= 40; ++step) {
        // Sweeps 0.28 of a turn in 40 steps, from (560, 690) at the top to (629, 773). The sine is
        // subtracted below because y grows downwards. The polygon closes itself from the last arc
        // point back to the centre.
        const double angle = Pi / 2 - 2 * Pi * 0.28 * step / 40; // clockwise from 12 o'clock
        wedge.push_back({cx + int(std::lround(radius * std::cos(angle))), cy - int(std::lround(radius * std::sin(angle)))});
    }
    page.polygon16(wedge);
    Font(page, 9, 12, "Liberation Sans");
    page.setTextAlign(TaCenter);
    Text(page, cx, cy + radius + 10, "2023: residential 72%, commercial 28%");
    return page.finish();
}

// Replaces an existing file. A short write counts as failure just as a failed open does, and the
// message is printed here, so the caller only has to pass the result on.
bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// The File entries must match the paths main writes, relative to the folder holding job.ini, and
// Pages must match their number. Line ends are CR LF, spelled out because the file is opened in
// binary mode.
const char* const JobDescription =
    "; Print job recorded by the Quorvel sample printer\r\n"
    "[Device]\r\n"
    "DeviceName=Quorvel Sample Printer\r\n"
    "\r\n"
    "[Document]\r\n"
    "Name=Survey letter, invoice and statistics\r\n"
    "JobID=117\r\n"
    "MachineName=OFFICE-PC\r\n"
    "UserName=tpenrose\r\n"
    "SessionID=1\r\n"
    "HorizontalResolution=600\r\n"
    "VerticalResolution=600\r\n"
    "Orientation=1\r\n"
    "PaperSize=9\r\n"
    "PaperSizeName=A4\r\n"
    "PaperWidth=2100\r\n"
    "PaperLength=2970\r\n"
    "Pages=3\r\n"
    "Copies=1\r\n"
    "Collate=1\r\n"
    "Bin=15\r\n"
    "BinName=Automatically Select\r\n"
    "\r\n"
    "[EMF]\r\n"
    "File0=pages/letter.emf\r\n"
    "File1=pages/invoice.emf\r\n"
    "File2=pages/chart.emf\r\n";

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Creates the output folder too if it is missing, and succeeds when the folders already exist.
    if (!out.mkpath(QStringLiteral("pages"))) {
        std::fprintf(stderr, "cannot create %s/pages\n", argv[1]);
        return 1;
    }
    // The first failure stops the chain, so later pages are neither built nor written. The job
    // file comes last and is therefore written only once every page it names has been.
    const bool written = Write(out.filePath("pages/letter.emf"), Letter())
        && Write(out.filePath("pages/invoice.emf"), Table())
        && Write(out.filePath("pages/chart.emf"), Chart())
        && Write(out.filePath("job.ini"), QByteArray(JobDescription));
    return written ? 0 : 1;
}
