#ifndef PELOMARIX_TESTS_SUPPORT_SOURCECODE_HPP
#define PELOMARIX_TESTS_SUPPORT_SOURCECODE_HPP

#include <cctype>
#include <string>

namespace testing_support {

namespace detail {

inline bool wordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether the quote at i separates the digits of a number (1'000, 0xff'ff)
// rather than opening a character literal (u8'x' included).
inline bool digitSeparator(const std::string& text, std::size_t i) {
    if (i == 0 || i + 1 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i - 1])) ||
        !std::isxdigit(static_cast<unsigned char>(text[i + 1])))
        return false;
    std::size_t start = i;
    while (start > 0 && (wordChar(text[start - 1]) || text[start - 1] == '\'' || text[start - 1] == '.')) --start;
    return std::isdigit(static_cast<unsigned char>(text[start])) != 0;
}

} // namespace detail

// The text of a C++ source with its comments and the insides of its string
// and character literals (raw ones included) turned to blanks, their quotes
// and line feeds kept, so that lines keep their numbers and columns: a name
// in a comment or a message is no code.
inline std::string codeOnly(const std::string& text) {
    std::string out = text;
    enum { code, lineComment, blockComment, quoted, rawQuoted } state = code;
    char quote = 0;
    std::string rawEnd;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        switch (state) {
        case code:
            if (c == '/' && next == '/') {
                state = lineComment;
            } else if (c == '/' && next == '*') {
                state = blockComment;
                out[i + 1] = ' ';
                ++i;
            } else if (c == 'R' && next == '"' && (i == 0 || !detail::wordChar(text[i - 1]))) {
                const std::size_t open = text.find('(', i + 2);
                if (open == std::string::npos) break;
                rawEnd = ")" + text.substr(i + 2, open - i - 2) + "\"";
                state = rawQuoted;
                ++i;
                continue;
            } else if (c == '"' || (c == '\'' && !detail::digitSeparator(text, i))) {
                state = quoted;
                quote = c;
                continue;
            } else {
                continue;
            }
            break;
        case lineComment:
            if (c == '\n') {
                state = code;
                continue;
            }
            break;
        case blockComment:
            if (c == '*' && next == '/') {
                state = code;
                out[i] = out[i + 1] = ' ';
                ++i;
                continue;
            }
            break;
        case quoted:
            if (c == '\\') {
                if (next != '\n') out[i + 1] = ' ';
                out[i] = ' ';
                ++i;
                continue;
            }
            if (c == quote) {
                state = code;
                continue;
            }
            break;
        case rawQuoted:
            if (text.compare(i, rawEnd.size(), rawEnd) == 0) {
                for (std::size_t k = 0; k + 1 < rawEnd.size(); ++k) out[i + k] = ' ';
                i += rawEnd.size() - 1;
                state = code;
                continue;
            }
            break;
        }
        if (c != '\n') out[i] = ' ';
    }
    return out;
}

} // namespace testing_support

#endif
