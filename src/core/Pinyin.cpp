#include "Pinyin.h"

#include <QList>

#include <array>
#include <cerrno>
#include <iconv.h>

namespace {

struct LetterRange
{
    int first; // first GBK code (lead byte × 256 + trail byte) of the letter
    char letter;
};

// Start of each initial's range among the first-level GB2312 characters, which
// are ordered by pinyin; the last range ends at kLastCode.
constexpr std::array<LetterRange, 23> kRanges = {{
    {45217, 'A'}, {45253, 'B'}, {45761, 'C'}, {46318, 'D'}, {46826, 'E'}, {47010, 'F'},
    {47297, 'G'}, {47614, 'H'}, {48119, 'J'}, {49062, 'K'}, {49324, 'L'}, {49896, 'M'},
    {50371, 'N'}, {50614, 'O'}, {50622, 'P'}, {50906, 'Q'}, {51387, 'R'}, {51446, 'S'},
    {52218, 'T'}, {52698, 'W'}, {52980, 'X'}, {53641, 'Y'}, {54481, 'Z'},
}};
constexpr int kLastCode = 55289;

char letterOf(int code)
{
    if (code < kRanges.front().first || code > kLastCode)
        return 0;
    char letter = 0;
    for (const LetterRange &r : kRanges) {
        if (code < r.first)
            break;
        letter = r.letter;
    }
    return letter;
}

// One converter per thread, opened on first use: GBK is stateless, so the
// descriptor can be reused for every call.
class GbkEncoder
{
public:
    GbkEncoder() : m_cd(iconv_open("GBK", "UTF-32LE")) {}
    ~GbkEncoder()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    GbkEncoder(const GbkEncoder &) = delete;
    GbkEncoder &operator=(const GbkEncoder &) = delete;

    // Appends the GBK bytes of one code point; false when it has none.
    bool append(char32_t ucs, QByteArray &out)
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            return false;
        char in[4] = {char(ucs & 0xFF), char((ucs >> 8) & 0xFF), char((ucs >> 16) & 0xFF),
                      char((ucs >> 24) & 0xFF)};
        char buf[8];
        char *inPtr = in;
        size_t inLeft = sizeof in;
        char *outPtr = buf;
        size_t outLeft = sizeof buf;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1))
            return false;
        out.append(buf, int(sizeof buf - outLeft));
        return true;
    }

private:
    iconv_t m_cd;
};

} // namespace

QByteArray toGbk(const QString &text)
{
    thread_local GbkEncoder encoder;
    QByteArray out;
    out.reserve(text.size() * 2);
    for (const char32_t ucs : text.toUcs4()) {
        if (ucs < 0x80)
            out.append(char(ucs));
        else if (!encoder.append(ucs, out))
            out.append('?');
    }
    return out;
}

QString pinyinInitials(const QString &text)
{
    const QByteArray bytes = toGbk(text);
    QString result;
    int i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z')) {
            result.append(QLatin1Char(char(b)));
            ++i;
        } else if (b >= 'a' && b <= 'z') {
            result.append(QLatin1Char(char(b - 'a' + 'A')));
            ++i;
        } else {
            // A pair, even when the first byte is ASCII punctuation: the byte
            // after it is taken along. A lone last byte pairs with nothing.
            if (i + 1 < bytes.size()) {
                const int code = b * 256 + static_cast<unsigned char>(bytes.at(i + 1));
                if (const char letter = letterOf(code))
                    result.append(QLatin1Char(letter));
            }
            i += 2;
        }
    }
    return result;
}
