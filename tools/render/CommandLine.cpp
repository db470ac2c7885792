/*
 * Turns the program's arguments into a CommandLine that either runs, shows help or the version, or
 * carries a refusal message. toArguments widens every byte to a character, parseCommandLine has
 * Qt's parser split the result, and bytesOf or textOf narrow each path again before it is stored.
 * Checks run in a fixed order and the first failure returns through refuse, so a caller sees one
 * error at a time. Nothing is printed or opened here; the caller acts on the returned action.
 */
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QFile>

namespace render {

const char* const Usage =
    "usage: quorvel-render [--size WxH] [--landscape] [--plus] [--repeat N] [--stats] [--png-compression]\n"
    "                      INPUT.emf OUTPUT.png\n"
    "       quorvel-render --job JOB.ini --out-dir DIR [--size WxH] [--png-compression]\n"
    "       quorvel-render --list-plus INPUT.emf\n";

namespace {

// Inclusive limit for either side. At four bytes a pixel the largest image takes 1,600,000,000
// bytes, which still fits a signed 32-bit count.
constexpr int MaxSide = 20000;

// Back from one character per byte to the bytes, then to text for messages and Qt's file names.
std::string bytesOf(const QString& argument)
{
    // Exact only for strings from toArguments, whose characters all lie in 0 to 255: byte 0xE9
    // became U+00E9 and is 0xE9 again here.
    return argument.toLatin1().toStdString();
}
QString textOf(const QString& argument)
{
    // Decoding follows the locale: in UTF-8 the two characters 0xC3 0xA9 become one accented
    // letter. Bytes that are invalid there are lost, so paths that must survive unchanged go
    // through bytesOf.
    return QFile::decodeName(argument.toLatin1());
}

bool parseSize(const QString& text, int& width, int& height)
{
    // Empty parts are kept so that "600x" gives two parts and fails as a number, while "600x848x1"
    // gives three and fails the count. "600X848" is accepted too.
    const QStringList sides = text.split(QLatin1Char('x'), Qt::KeepEmptyParts, Qt::CaseInsensitive);
    if (sides.size() != 2)
        return false;
    // toInt also reports failure for a number too large for int, so the range test below sees real
    // values only.
    bool wideOk = false, highOk = false;
    const int w = sides[0].toInt(&wideOk), h = sides[1].toInt(&highOk);
    if (!wideOk || !highOk || w <= 0 || h <= 0 || w > MaxSide || h > MaxSide)
        return false;
    // Written only once both sides have passed, so a failed parse leaves the caller's size as it
    // was.
    width = w;
    height = h;
    return true;
}

// Builds a fresh CommandLine, so options already filled in by the caller are not carried into a
// refusal.
CommandLine refuse(const QString& error)
{
    CommandLine command;
    command.action = CommandLine::Action::Refuse;
    command.error = error;
    return command;
}

// Expects an argument still in its one-character-per-byte form; text that textOf has already
// decoded would be decoded twice.
QString quoted(const QString& argument)
{
    return QLatin1Char('\'') + textOf(argument) + QLatin1Char('\'');
}

} // namespace

QStringList toArguments(int argc, char** argv)
{
    QStringList arguments;
    // Starts at 1 to leave out the program's name, which parseCommandLine puts back for the
    // parser.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLatin1(argv[i]);
    return arguments;
}

CommandLine parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Draws enhanced metafiles into PNG images as the Quorvel preview does: a white page, the\n"
        "picture frame stretched over the image, a landscape page over its top half. With --job,\n"
        "draws every page of a print job into DIR/page-0001.png, DIR/page-0002.png, ...\n"
        "With --list-plus, lists the EMF+ records of a page instead."));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Image size in pixels (default 600x848)."),
                                  QStringLiteral("WxH"));
    const QCommandLineOption landscape(QStringLiteral("landscape"), QStringLiteral("Draw the page over the top half."));
    const QCommandLineOption plus(QStringLiteral("plus"),
                                  QStringLiteral("Draw the page's EMF+ records, when it has them, as GDI+ does."));
    const QCommandLineOption repeat(QStringLiteral("repeat"), QStringLiteral("Play the page N times, for timing."),
                                    QStringLiteral("N"));
    const QCommandLineOption stats(QStringLiteral("stats"),
                                   QStringLiteral("Print records, unsupported records and the median ms."));
    const QCommandLineOption pngCompression(
        QStringLiteral("png-compression"), QStringLiteral("Write the smallest PNG files, at several times the time."));
    const QCommandLineOption job(QStringLiteral("job"), QStringLiteral("Draw every page of this job."),
                                 QStringLiteral("JOB.ini"));
    const QCommandLineOption outDir(QStringLiteral("out-dir"), QStringLiteral("Where the job's pages go."),
                                    QStringLiteral("DIR"));
    const QCommandLineOption listPlus(QStringLiteral("list-plus"), QStringLiteral("List the EMF+ records of a page."),
                                      QStringLiteral("INPUT.emf"));
    // Help and version are ordinary options here: parse() only records them, and the branches
    // after it decide what they do.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version."));
    parser.addOptions({size, landscape, plus, repeat, stats, pngCompression, job, outDir, listPlus, help, version});
    parser.addPositionalArgument(QStringLiteral("INPUT.emf"), QStringLiteral("The metafile to draw."));
    parser.addPositionalArgument(QStringLiteral("OUTPUT.png"), QStringLiteral("The image to write."));

    // "-size" is "--size", as the long names are the only ones most options have.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The parser takes the program's name first. Its message names the argument already; it
    // loses its full stop to read like the other messages.
    if (!parser.parse(QStringList(QStringLiteral("quorvel-render")) + arguments)) {
        // The parser's message quotes the argument one character per byte, so it is decoded before
        // it is shown.
        QString error = textOf(parser.errorText());
        if (error.endsWith(QLatin1Char('.')))
            error.chop(1);
        return refuse(error);
    }

    CommandLine command;
    // Help comes before the checks on values: "--help --size 0x0" shows the help. An unknown
    // option beside --help is still refused, as parsing has failed by then.
    if (parser.isSet(help)) {
        command.action = CommandLine::Action::ShowHelp;
        // The parser's usage line has one form only, and no program name without an application.
        QString text = parser.helpText();
        // Drops the first line, newline included. Without a newline indexOf gives -1, so zero
        // characters are removed and the text stays whole.
        text.remove(0, text.indexOf(QLatin1Char('\n')) + 1);
        command.help = QString::fromLatin1(Usage) + QLatin1Char('\n') + text;
        return command;
    }
    if (parser.isSet(version)) {
        command.action = CommandLine::Action::ShowVersion;
        return command;
    }

    Options& options = command.options;
    const QStringList files = parser.positionalArguments();
    if (parser.isSet(listPlus)) {
        // A listing, not a drawing: it takes no other option and no other file.
        for (const QString& name : parser.optionNames())
            if (name != listPlus.names().constFirst())
                return refuse(QStringLiteral("--%1 does not go with --list-plus").arg(name));
        // The option takes the first file as its value: in "--list-plus A.emf B.emf" only B.emf is
        // left over, and it is the one named.
        if (!files.isEmpty())
            return refuse(QStringLiteral("%1: --list-plus takes one file").arg(quoted(files.constFirst())));
        options.mode = Options::Mode::ListPlus;
        options.listPlus = bytesOf(parser.value(listPlus));
        command.action = CommandLine::Action::Run;
        return command;
    }
    // Without --size the test stops at isSet and the default 600x848 from Options stays.
    if (parser.isSet(size) && !parseSize(parser.value(size), options.width, options.height))
        return refuse(QStringLiteral("--size %1: not WxH with sides from 1 to %2").arg(quoted(parser.value(size))).arg(MaxSide));
    if (parser.isSet(repeat)) {
        bool ok = false;
        // toInt stores 0 when the text is no number or overflows. That value goes no further,
        // because the refusal does not return these options.
        options.repeat = parser.value(repeat).toInt(&ok);
        if (!ok || options.repeat < 1)
            return refuse(QStringLiteral("--repeat %1: not a count of 1 or more").arg(quoted(parser.value(repeat))));
    }
    options.landscape = parser.isSet(landscape);
    options.plus = parser.isSet(plus);
    options.stats = parser.isSet(stats);
    // Size and compression serve pages and jobs alike, so they are read before the two modes part.
    options.png = parser.isSet(pngCompression) ? PngCompression::Smallest : PngCompression::Fast;

    // Either option alone enters this branch, so a lone --out-dir is reported instead of being
    // ignored while a single page is drawn.
    if (parser.isSet(job) || parser.isSet(outDir)) {
        if (!parser.isSet(outDir))
            return refuse(QStringLiteral("--job needs --out-dir"));
        if (!parser.isSet(job))
            return refuse(QStringLiteral("--out-dir needs --job"));
        // A job brings its own pages and orientation.
        for (const QCommandLineOption* single : {&landscape, &plus, &stats, &repeat})
            if (parser.isSet(*single))
                return refuse(QStringLiteral("--%1 does not go with --job").arg(single->names().constFirst()));
        if (!files.isEmpty())
            return refuse(QStringLiteral("%1: --job takes no page files").arg(quoted(files.constFirst())));
        options.mode = Options::Mode::Job;
        // The job path stays as bytes for a std::string, while the folder becomes decoded text for
        // Qt's file classes.
        options.job = bytesOf(parser.value(job));
        options.outDir = textOf(parser.value(outDir));
    } else {
        // With one file the message names it, to show that it was taken as the input and the
        // output is what is missing.
        if (files.size() < 2)
            return refuse(files.isEmpty() ? QStringLiteral("missing INPUT.emf and OUTPUT.png")
                                          : QStringLiteral("missing OUTPUT.png after %1").arg(quoted(files[0])));
        if (files.size() > 2)
            return refuse(QStringLiteral("%1: one input and one output only").arg(quoted(files[2])));
        options.input = bytesOf(files[0]);
        options.output = textOf(files[1]);
    }
    // Set last: until here the action is still the default Refuse.
    command.action = CommandLine::Action::Run;
    return command;
}

} // namespace render
