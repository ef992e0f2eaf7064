// detect/BKFormatClassifier.cpp: the counts a BK editor file leaves in its bytes, and the rules
// that read Vortex, Edasp or neither from them (the evidence is in BKFormatClassifier.md).
#include "detect/BKFormatClassifier.h"

namespace {
constexpr uint64_t TAPE_HEAD = 4;            // load address and length, little-endian words
constexpr unsigned EDITOR_HEADER = 0x0C40;   // 40 0C: the next word is where the text starts
constexpr uint64_t SINGLE_RUN_LETTERS = 32;  // small letters that make a text Russian in the BK set

unsigned WordAt(const uint8_t* p) { return static_cast<unsigned>(p[0] | p[1] << 8); }
bool IsRunByte(uint8_t b) { return b >= 1 && b <= 8; }
// A byte that only stands for a character, 00 and 04 excepted (UTF-16's high bytes).
bool IsPlainCharacter(uint8_t b) { return b > 0x20 && (b < 0x80 || b > 0x9F); }
} // namespace

CBKFormatClassifier::CBKFormatClassifier(uint64_t nFileSize) : m_nFileSize(nFileSize) {}

size_t CBKFormatClassifier::Feed(const uint8_t* p, size_t nSize)
{
    size_t i = 0;
    while (i < nSize && !m_bStartKnown && !m_bDone)
        TakePrologueByte(p[i++]);
    if (i == nSize || m_bDone)
        return i;
    // Bytes between the prologue and the start of the text (an editor header's offset).
    if (m_nRaw < m_nTextStart)
    {
        const uint64_t nSkip = m_nTextStart - m_nRaw;
        const size_t nTake = nSkip < nSize - i ? static_cast<size_t>(nSkip) : nSize - i;
        m_nRaw += nTake;
        i += nTake;
    }
    while (i < nSize && !m_bDone)
    {
        const uint64_t nRoom = (m_nText < QUICK_TEXT_BYTES ? QUICK_TEXT_BYTES : MAX_TEXT_BYTES) - m_nText;
        const size_t nTake = nRoom < nSize - i ? static_cast<size_t>(nRoom) : nSize - i;
        Examine(p + i, nTake);
        i += nTake;
        CheckQuickExit();
    }
    return i;
}

EBKFormat CBKFormatClassifier::Decide() const
{
    CBKFormatClassifier last(*this);   // the run in progress and a short prologue end here
    if (!last.m_bStartKnown)
        last.FindTextStart();
    last.EndRunAtEnd();
    return last.Classify();
}

void CBKFormatClassifier::TakePrologueByte(uint8_t b)
{
    m_aPrologue[m_nRaw++] = b;
    if (m_nRaw == PROLOGUE || m_nRaw == m_nFileSize)
        FindTextStart();
}

// The readers' way in: a file whose second word is its size minus 4 is a tape file, its data
// from byte 4; data that begins 40 0C holds its text from the offset in the next word. The
// prologue bytes from the text start on are then examined as text.
void CBKFormatClassifier::FindTextStart()
{
    const uint64_t nHave = m_nRaw;
    uint64_t nData = 0;
    m_bTapeHead = nHave >= TAPE_HEAD && m_nFileSize >= TAPE_HEAD && WordAt(m_aPrologue + 2) == m_nFileSize - TAPE_HEAD;
    if (m_bTapeHead)
        nData = TAPE_HEAD;
    m_nTextStart = nData;
    if (nHave >= nData + 4 && WordAt(m_aPrologue + nData) == EDITOR_HEADER)
        m_nTextStart = nData + WordAt(m_aPrologue + nData + 2);
    m_bStartKnown = true;
    if (m_nTextStart < nHave)
    {
        m_nRaw = m_nTextStart;   // Examine counts the offsets on to nHave
        Examine(m_aPrologue + m_nTextStart, static_cast<size_t>(nHave - m_nTextStart));
    }
}

// Most bytes of any text are characters that count for nothing here (21..7F, A0..FF), spaces
// and line feeds: they are passed over and counted in a tight loop of locals, and only the
// others go to ExamineByte. The byte after a run goes there too, to end it.
void CBKFormatClassifier::Examine(const uint8_t* p, size_t nSize)
{
    if (nSize == 0)
        return;
    const uint64_t nFirst = m_nRaw;
    uint64_t nSpace = 0, nLineFeed = 0, nSmall = 0, nCapital = 0, nGraphic = 0;
    size_t i = 0;
    while (i < nSize)
    {
        if (m_nRunLength == 0)
        {
            for (; i < nSize; ++i)
            {
                const uint8_t b = p[i];
                nSmall += (b & 0xE0) == 0xC0;
                nCapital += b >= 0xE0;
                nGraphic += (b & 0xE0) == 0xA0;
                if (IsPlainCharacter(b))
                    continue;
                if (b == 0x20)
                    ++nSpace;
                else if (b == 0x0A)
                    ++nLineFeed;
                else
                    break;
            }
            if (i == nSize)
                break;
        }
        ExamineByte(p[i], nFirst + i, i ? p[i - 1] : m_nPrevious);
        ++i;
    }
    m_nSpace += nSpace;
    m_nLineFeed += nLineFeed;
    m_nSmall += nSmall;
    m_nCapital += nCapital;
    m_nGraphic += nGraphic;
    m_nRaw = nFirst + nSize;
    m_nText += nSize;
    m_nOdd += (m_nRaw + 1) / 2 - (nFirst + 1) / 2;   // odd offsets in [nFirst, m_nRaw)
    m_nPrevious = p[nSize - 1];
    for (size_t j = nSize; j-- > 0;)
        if (p[j] != 0x0B)
        {
            m_nLastNotPad = p[j];
            break;
        }
}

// A byte that is no character, or one of 80..9F, at the file offset nRaw after nPrevious.
void CBKFormatClassifier::ExamineByte(uint8_t b, uint64_t nRaw, uint8_t nPrevious)
{
    if (b >= 0xA0)   // a character after a run, which Examine's loop did not count
    {
        m_nSmall += (b & 0xE0) == 0xC0;
        m_nCapital += b >= 0xE0;
        m_nGraphic += (b & 0xE0) == 0xA0;
    }
    if (nRaw & 1)
        m_nOddZeroOr4 += b == 0 || b == 4;
    else
        m_nEvenZero += b == 0;
    if (IsRunByte(b))
    {
        if (m_nRunLength == 0)
            m_nBeforeRun = nPrevious;
        else if (m_nRunLast != 7)
            m_bRunAllSevens = false;
        ++m_nRunLength;
        m_nRunLast = b;
        return;
    }
    EndRun(b);
    switch (b)
    {
    case 0x00:
        ++m_nZero;
        m_nZeroGroups += nPrevious != 0;
        break;
    case 0x0A: ++m_nLineFeed; break;
    case 0x0D: ++m_nReturn; break;
    case 0x20: ++m_nSpace; break;
    case 0x0E: case 0x0F: case 0x1E: case 0x1F: ++m_nForeign; break;
    default: m_nForeign += b >= 0x80 && b <= 0x9F; break;
    }
}

// Edasp writes a run of n blanks (n >= 2; a single blank is a space) as bytes 7 and a last
// byte 1..7 that add up to n. Vortex writes every run, a single blank too, as the digits 1..8
// of n in base 8, least significant first: a lone 1, an 8, or a digit after one below 7 is
// Vortex's alone. Both write a run only in front of a character (a byte from 10 on; 20 too,
// which stands for the characters the BK set lacks, Ё among them): the blanks before a line
// end are dropped. Edasp's tab byte is never next to a run: the blanks in front of a character
// become tabs or runs, not both.
void CBKFormatClassifier::EndRun(uint8_t nNext)
{
    if (m_nRunLength == 0)
        return;
    const bool bLoose = nNext < 0x10 || m_nBeforeRun == 0x09;
    m_nLooseRuns += bLoose;
    ++m_nRuns;
    const bool bEdasp = m_bRunAllSevens && m_nRunLast <= 7 && (m_nRunLength >= 2 || m_nRunLast >= 2);
    m_nEdaspRuns += bEdasp;
    m_nLongEdaspRuns += bEdasp && m_nRunLength >= 2;
    m_nRunLength = 0;
    m_bRunAllSevens = true;
}

// A run that the examined bytes end with: whatever comes next is not known.
void CBKFormatClassifier::EndRunAtEnd()
{
    if (m_nRunLength > 0)
        EndRun(0x21);
}

// After QUICK_TEXT_BYTES, text without a blank-run byte or a 00 is let go unless it may still
// be Edasp of this tool's layout, whose first run may lie far into the file; so is text that
// the exclusions already reject. Text read on for a run is let go at the end of the block in
// which it stops looking like Edasp (a CR, a control code, 80..9F or 1251's letters turn up).
void CBKFormatClassifier::CheckQuickExit()
{
    if (m_nText >= MAX_TEXT_BYTES)
        m_bDone = true;
    else if (m_nText >= QUICK_TEXT_BYTES)
        m_bDone = (m_nRuns == 0 && m_nRunLength == 0 && m_nZero == 0 && !MayBeEdaspSoFar()) || IsExcluded();
}

// Text that is Edasp of this tool's layout so far, but for its runs: line feeds and no CR, no
// 00, literal spaces, none of the bytes that the exclusions count, and its letters where the
// BK set has them (small letters C0..DF at least as many as capitals E0..FF; 1251 has them the
// other way round, 866 its small letters in A0..AF and E0..EF), or no letters beyond ASCII.
bool CBKFormatClassifier::MayBeEdaspSoFar() const
{
    return m_nLineFeed > 0 && m_nReturn == 0 && m_nZero == 0 && m_nSpace > 0 && m_nForeign == 0
        && m_nSmall >= m_nCapital;
}

// A single run of Edasp's shape, in front of a character, in text that is Edasp so far and
// holds nothing of A0..BF, whose small letters outnumber its capitals four times (or that has
// no letters beyond ASCII, when the run is of two bytes or more): Russian text in the BK set.
// A single byte 02..07 is what the encoding detector, which reads the same text as KOI8R,
// also takes for as many blanks; the Edasp reader differs from it only in the tab width. A run
// 07 .. 07 then 01..07 that adds up is Edasp's alone.
bool CBKFormatClassifier::IsSingleRunEdasp() const
{
    if (m_nRuns != 1 || m_nEdaspRuns != 1 || m_nLooseRuns != 0 || !MayBeEdaspSoFar() || m_nGraphic != 0
        || m_nSmall < 4 * m_nCapital)
        return false;
    return m_nSmall >= SINGLE_RUN_LETTERS || (m_nLongEdaspRuns == 1 && m_nSmall + m_nCapital == 0);
}

// What no BK editor file holds: UTF-16's high bytes at every other offset (00 for ASCII, 04
// for Cyrillic; half of them suffice, as no BK text has 00 or 04 at every other byte), CR
// line ends (one CR for every eight line ends is already too many), or bytes that the BK set
// leaves unused (80..9F) and control codes that no editor gives a meaning (over 1 in 32).
bool CBKFormatClassifier::IsExcluded() const
{
    const uint64_t nEven = m_nText - m_nOdd;
    if ((m_nOdd >= 2 && m_nOddZeroOr4 * 2 >= m_nOdd) || (nEven >= 2 && m_nEvenZero * 2 >= nEven))
        return true;
    if (m_nReturn * 8 > m_nZeroGroups + m_nLineFeed)
        return true;
    return m_nForeign * 32 > m_nText;
}

// The verdict on the counts (a run in progress already ended):
//  Vortex    2+ runs, at least half as many as spaces, one of them a run only Vortex writes
//            (a single blank as 01, an 08, base-8 digits): Edasp's runs and a stray 00 (a
//            tape head not recognised) make no Vortex file;
//  Edasp     (this tool's layout) 2+ runs, all of Edasp's shape and each in front of a
//            character, literal spaces, and hardly a 00 (1 for 8 line feeds): stray control
//            bytes in PC text (a bell at a line end, a lone 01) are not runs of that kind;
//  Edasp     (this tool's layout, one run) the single run in Russian text of the BK set, or a
//            run of 07 .. 07 shape in text without letters beyond ASCII (IsSingleRunEdasp);
//  Edasp     (real disks) line ends 00, two or more, or one that ends the whole file (before
//            its padding), hardly a 0A (1 in 8), and runs rare beside the literal spaces. The
//            00s are counted by groups, an empty line's pair as one: a text with 0A line ends
//            padded with 00 to the end of its block is not one;
//  Edasp     (a tape file) text without a 00, with literal spaces and with runs rare beside
//            them or all of Edasp's shape (one is enough here), behind a tape head: the Edasp
//            reader passes over the head and reads such text as the BK set, tabs 8 columns
//            wide, where the encoding detector would take the head's bytes for text. A
//            program on tape holds 00s.
// Anything else is no editor file: plain BK text (0A line ends, spaces, no runs) included.
EBKFormat CBKFormatClassifier::Classify() const
{
    if (m_nText == 0 || IsExcluded())
        return BK_NOT_EDITOR;
    const uint64_t nVortexRuns = m_nRuns - m_nEdaspRuns;
    if (m_nRuns >= 2 && m_nRuns * 2 >= m_nSpace && nVortexRuns > 0)
        return BK_VORTEX;
    if (m_nRuns >= 2 && nVortexRuns == 0 && m_nLooseRuns == 0 && m_nZeroGroups * 8 <= m_nLineFeed
        && m_nSpace > 0)
        return BK_EDASP;
    if (IsSingleRunEdasp())
        return BK_EDASP;
    const bool bEndsWithZero = m_nRaw >= m_nFileSize && m_nText < MAX_TEXT_BYTES && m_nLastNotPad == 0;
    if ((m_nZeroGroups >= 2 || (m_nZeroGroups == 1 && bEndsWithZero)) && m_nLineFeed * 8 <= m_nZeroGroups
        && m_nRuns * 8 <= m_nSpace)
        return BK_EDASP;
    if (m_bTapeHead && m_nZero == 0 && m_nSpace > 0
        && (m_nRuns * 8 <= m_nSpace || (nVortexRuns == 0 && m_nLooseRuns == 0)))
        return BK_EDASP;
    return BK_NOT_EDITOR;
}
