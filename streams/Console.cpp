// streams/Console.cpp: the message texts and the console output.
#include "streams/Console.h"

#include <cstdarg>
#include <cstdio>

// Holds the program's fixed message texts and prints lines to standard output or standard error.
// Two flags local to this code steer the printing: one drops progress lines, the other moves
// ordinary and progress lines from stdout to stderr. Data lines ignore both flags and stay on
// stdout, while reasons and warnings go to stderr whatever the flags say. The flags act only on
// later calls, so they have to be set before the first line they should govern.
const char g_szUsage[] =
    "Конвертор текстов Win <--> БК v3.2\n"
    "Использование:\n"
    "SKRIB -h (--help)\n"
    "  Вывод этой справки.\n"
    "SKRIB [-i<in_mode>] [-o<out_mode>] [-t<n>] <InputFile1.ext> {<InputFileN.ext> ...}\n"
    "  -i<in_mode> (--input <in_mode>) - задать формат входного файла.\n"
    "  Возможные режимы: a - автоопределение (по умолчанию, если параметр\n"
    "      отсутствует). Не работает для БКшных файлов. Они опознаются как\n"
    "      файл в KOI8R, и будут обработаны неправильно.\n"
    "                    b - Basic ASC файлы. InputFile1.ext должен быть\n"
    "      заголовочным .ASC файлом в .bin формате.\n"
    "                    u - Unicode UTF-16LE или Unicode UTF-8, форматы\n"
    "      корректно определяются даже без BOM.\n"
    "                    w - Windows CP-1251\n"
    "                    o - OEM CP-866\n"
    "                    k - KOI8R\n"
    "                    e - БКшный файл в формате Edasp\n"
    "                    v - БКшный файл в формате Vortex\n"
    "\n"
    "  -o<out_mode> (--output <out_mode>) - задать формат выходного файла.\n"
    "  Возможные режимы: u - Unicode UTF-16LE (по умолчанию, если параметр\n"
    "      отсутствует)\n"
    "                    8 - Unicode UTF-8\n"
    "                    w - Windows CP-1251\n"
    "                    o - OEM CP-866\n"
    "                    k - KOI8R\n"
    "                    e - БКшный файл в формате Edasp\n"
    "                    v - БКшный файл в формате Vortex\n"
    "                    b - Basic ASC файлы (Имеет смысл только для листингов\n"
    "      текстов на Бейсике).\n"
    "\n"
    "  -t<n> (--tab <n>) - задать ширину табулятора для входного файла.\n"
    "      Допускаются значения от 2 до 16, остальные игнорируются.\n"
    "      Принятые значения по умолчанию: для файлов Windows tab = 4,\n"
    "      для файлов БК tab = 8.\n"
    "\n"
    "  InputFile1.ext - входной файл. Допускается использование масок файлов.\n";

// The text contains no percent sign, so it prints the same whether it is passed as a format or as
// an argument; keep it so when adding options. The "all four" of --unix counts --lf, --no-bom,
// --keep-tabs and --keep-controls, and must follow that list.
const char g_szUsageMore[] =
    "\n"
    "Further options:\n"
    "  Modes: r - KOI8-R as Unix mail and manual pages have it (input and output);\n"
    "      k is the BK computer's own set.\n"
    "      a also tells the texts of the BK editors Vortex and Edasp (from about\n"
    "      64 bytes on, by their blank runs and line ends) and reads them as -iv\n"
    "      or -ie would; a file already in the output's format is left as it is.\n"
    "  Encoding names stand for mode letters: utf8 and utf-8 (output 8, input u),\n"
    "      utf16 and utf-16le (u), cp1251 and 1251 (w), cp866 and 866 (o),\n"
    "      koi8-r (r).\n"
    "  -n (--no-clobber) - leave an output that already exists as it is.\n"
    "  -q (--quiet) - print nothing but error lines on standard output.\n"
    "  -v (--verbose) - with - or -c, print the lines of the run on standard error.\n"
    "  -V (--version) - print the version.\n"
    "  --lf - line ends as LF, not CR LF; --no-bom - no byte-order mark;\n"
    "  --keep-tabs - tabs stay tabs; --keep-controls - control characters stay\n"
    "      as they are; --unix - all four (Windows text outputs).\n"
    "  --strict - a file that would lose a character fails; its old output stays.\n"
    "  - (a file argument) - standard input; its output goes to standard output.\n"
    "  -c (--stdout) - every output to standard output. With - or -c only errors\n"
    "      and warnings are printed, on standard error.\n"
    "  -d DIR (--output-dir DIR) - outputs under DIR, below it the input's path;\n"
    "      --keep-name - there under the input's own name.\n"
    "  --in-place - each output replaces its input (not for BASIC ASC sets).\n"
    "  -r (--recursive) - a directory stands for every file below it.\n"
    "      With -r or --in-place binary files are passed over.\n"
    "  --detect - print \"NAME: ENCODING\" for each file and write nothing\n"
    "      (BK-VORTEX and BK-EDASP for the texts of the BK editors).\n"
    "  --list - print the catalog of each BK disk image (MK-DOS, CSIDOS, ANDOS,\n"
    "      hard-disk images) and write nothing; IMAGE::PATH as a file argument\n"
    "      names files inside an image (IMAGE:: alone: every text in it).\n"
    "  -d IMAGE::DIR - the outputs into folder DIR of a BK disk image (IMAGE::N/DIR\n"
    "      on a hard disk, IMAGE:: its root), their names made legal there; the\n"
    "      image is written whole only when every file went in and it reads back\n"
    "      right. --load OCTAL - a new file's load address (else 030000 for\n"
    "      Vortex, 001000 for the rest); a replaced file keeps its own.\n"
    "  --mkimage FS [KB] NEW - an empty data disk NEW (FS mkdos, csidos or andos;\n"
    "      never over a file) of KB or --size KB (800); --boot FILE - its boot block.\n"
    "  Every output is written to a temporary file beside it and renamed once\n"
    "      complete: an output that fails leaves the old file as it was.\n"
    "  Exit status: 0 when every file was converted or left as asked, 1 when any\n"
    "      failed, was refused or lost a character under --strict, or an argument\n"
    "      named nothing to convert; 2 on a usage error (then nothing is\n"
    "      converted). --exit-code is accepted and changes nothing.\n";

// The texts with conversions are printf formats: the number, order and types of their arguments
// are fixed by the conversions, so a reworded text must keep them in place. These message lines
// carry their own newline, because the print functions taking a format add none.
const char g_szMsgBanner[] = "Преобразование %s -> %s\n";
const char g_szMsgPointless[] = "Бессмысленное преобразование делать не будем.\n";
const char g_szMsgImpossible[] = "Такое преобразование невозможно по техническим причинам.\n";
const char g_szMsgNotFound[] = "Файл(ы) '%s' не найден(ы)\n";
const char g_szMsgFilePair[] = "%s -> %s\n";
// The count is read as an int; a wider type would need another conversion here.
const char g_szMsgDone[] = "Готово, обработано %d файлов.\n";
const char g_szMsgNoMemory[] = "Недостаточно памяти.\n";
const char g_szMsgCannotOpen[] = "Ошибка! %s не открывается.\n";
const char g_szMsgDetected[] = "Автоопределение кодировки: %s, преобразование будет из: %s\n";
const char g_szMsgKernels[] = "kernels: %s\n";
// Takes an unsigned long long, a plural ending, a set name and the replacement. With 3, "s",
// "CP-866" and "?" it gives "3 characters not representable in CP-866, written as ?". There is no
// newline, so the text can be continued or handed to a function that ends the line itself.
const char g_szLossNotRepresentable[] = "%llu character%s not representable in %s, written as %s";
const char g_szLossIllFormed[] = "%llu ill-formed UTF-8 sequence%s read as U+FFFD";
// Starts with a space so that it can follow another text directly; both numbers must be long long.
const char g_szLossFirstAt[] = " (first at line %lld, column %lld)";
const char g_szLossHeldBack[] = "not written: characters would be lost (--strict)";

namespace {
bool g_bQuiet = false;
// While set, stdout is left to ConsoleData, so converted text or data there is not mixed with run
// messages.
bool g_bToStandardError = false;

// Chosen anew at each call, so a changed flag takes effect with the next line.
FILE* LineStream() { return g_bToStandardError ? stderr : stdout; }
} // namespace

// Ignores the quiet flag, so it suits lines that must appear even in a quiet run; the stream still
// follows LineStream.
void ConsolePrint(const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    vfprintf(LineStream(), szFormat, args);
    va_end(args);
}

void ConsoleProgress(const char* szFormat, ...)
{
    // Returns before va_start, so no va_end is owed on this path.
    if (g_bQuiet)
        return;
    va_list args;
    va_start(args, szFormat);
    vfprintf(LineStream(), szFormat, args);
    va_end(args);
}

// Bypasses LineStream on purpose: output that is the result itself must stay on stdout even when
// messages are redirected.
void ConsoleData(const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    vfprintf(stdout, szFormat, args);
    va_end(args);
}

void SetConsoleQuiet(bool bQuiet) { g_bQuiet = bQuiet; }

// Text already buffered for stdout is not moved by the switch; it still comes out there.
void SetConsoleToStandardError(bool bToStandardError) { g_bToStandardError = bToStandardError; }

void ConsoleReason(const char* szName, const std::string& strReason)
{
    // stdout is usually buffered and stderr is not, so without this flush the error could appear
    // ahead of lines printed before it when both reach the same terminal or log.
    fflush(stdout);
    // The name and reason go in as arguments, never as the format, so a percent sign in a file
    // name prints as it is. The newline is added here, so the reason should come without one.
    fprintf(stderr, "skrib: %s: %s\n", szName, strReason.c_str());
}

// For messages tied to no single file name: the same flush and prefix as ConsoleReason, with the
// text passed as an argument and the newline added.
void ConsoleWarning(const std::string& strText)
{
    fflush(stdout);
    fprintf(stderr, "skrib: %s\n", strText.c_str());
}
