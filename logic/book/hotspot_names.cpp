// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/book/hotspot_names.h"

#include "logic/book/text_encoding.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>

namespace norvel {

std::string hotspotElementName(int index) {
    return "N_" + std::to_string(index);
}

std::optional<int> hotspotIndexOfName(const char* name) {
    if (!name || name[0] != 'N' || name[1] != '_')
        return std::nullopt;
    const char* digits = name + 2;
    const std::size_t count = std::strlen(digits);
    if (count == 0 || count > 10 || (digits[0] == '0' && count > 1))
        return std::nullopt;
    long long value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (digits[i] < '0' || digits[i] > '9')
            return std::nullopt;
        value = value * 10 + (digits[i] - '0');
    }
    if (value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

ParserInput prepareParserInput(std::string raw) {
    ParserInput input;
    const std::size_t nul = raw.find('\0');
    if (nul != std::string::npos)
        raw.resize(nul);
    // CR LF and lone CR become LF, in place.
    std::size_t out = raw.find('\r');
    if (out != std::string::npos) {
        for (std::size_t in = out; in < raw.size(); ++in) {
            if (raw[in] == '\r') {
                raw[out++] = '\n';
                if (in + 1 < raw.size() && raw[in + 1] == '\n')
                    ++in;
            } else {
                raw[out++] = raw[in];
            }
        }
        raw.resize(out);
    }
    input.text = std::move(raw);
    if (!isValidUtf8(input.text)) {
        input.byteForByte = true;
        if (input.text.starts_with("\xEF\xBB\xBF"))
            input.text.erase(0, 3);
    }
    return input;
}

std::size_t elementCountBound(const std::string& text) {
    // The parser opens an element at '<' followed by a letter, '_' or any byte
    // from 127 up (it counts all of those as letters).
    std::size_t count = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '<')
            continue;
        const auto next = static_cast<unsigned char>(text[i + 1]);
        if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') || next == '_' ||
            next >= 127)
            ++count;
    }
    return count;
}

namespace {

// The cost scan over a NUL-terminated text. Each step takes the position
// the parser would be at and returns where it goes on, or null where the
// parser's reading ends (an error, or the end of the text).
class CostScan {
public:
    explicit CostScan(const ParserInput& input)
        : m_p(input.text.c_str()), m_mayBeUtf8(!input.byteForByte) {}

    ParseCostBounds run() {
        while (m_p && *m_p) {
            if (*m_p == '&')
                m_p = reference(m_p);
            else if (*m_p == '<')
                m_p = node(m_p);
            else
                ++m_p;
        }
        return m_bounds;
    }

private:
    static bool isSpace(char c) {
        return std::isspace(static_cast<unsigned char>(c)) || c == '\n' || c == '\r';
    }
    static bool isNameStart(char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 127 || std::isalpha(byte) || c == '_';
    }
    static bool isNameChar(char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 127 || std::isalnum(byte) || c == '_' || c == '-' || c == '.' || c == ':';
    }
    static bool startsWith(const char* p, const char* word, bool anyCase) {
        for (; *word; ++p, ++word)
            if (anyCase ? std::tolower(static_cast<unsigned char>(*p)) != *word : *p != *word)
                return false;
        return true;
    }
    static const char* after(const char* p, const char* end) {
        const char* at = std::strstr(p, end);
        return at ? at + std::strlen(end) : nullptr;
    }

    // A character reference as the parser takes it: "&#x...;" and "&#...;"
    // run to the first ';' and must be digits back to the last 'x' or '#'.
    static const char* reference(const char* p) {
        if (p[1] != '#' || !p[2])
            return p + 1;
        const bool hex = p[2] == 'x';
        if (hex && !p[3])
            return nullptr;
        const char* semicolon = std::strchr(p + (hex ? 3 : 2), ';');
        if (!semicolon)
            return nullptr;
        for (const char* q = semicolon - 1; *q != (hex ? 'x' : '#'); --q)
            if (!(hex ? std::isxdigit(static_cast<unsigned char>(*q)) : std::isdigit(*q)))
                return nullptr;
        return semicolon + 1;
    }

    // A quoted value from its opening quote, references included.
    static const char* quoted(const char* p) {
        const char quote = *p++;
        while (p && *p && *p != quote)
            p = *p == '&' ? reference(p) : p + 1;
        return p && *p ? p + 1 : nullptr;
    }

    const char* node(const char* p) {
        if (startsWith(p, "<?xml", true))
            return declaration(p + 5);
        if (startsWith(p, "<!--", false))
            return after(p + 4, "-->");
        if (startsWith(p, "<![CDATA[", false))
            return after(p + 9, "]]>");
        if (p[1] != '!' && isNameStart(p[1]))
            return startTag(p + 1);
        // An end tag closes the element open (or ends the reading); it and
        // anything else the parser keeps unread run to '>'.
        if (p[1] == '/' && m_depth > 0)
            --m_depth;
        return after(p + 1, ">");
    }

    // From past the element's '<': its name, then every '=' outside a value
    // counted until the tag ends. Unquoted values are stepped over a byte at a
    // time like the rest of the tag, so an '=' in one counts too.
    const char* startTag(const char* p) {
        while (isNameChar(*p))
            ++p;
        std::size_t count = 0;
        bool opens = false;
        for (;;) {
            const char c = *p;
            if (!c || c == '"' || c == '\'') {
                p = nullptr; // a quote where no value starts: the parser stops
                break;
            }
            if (c == '>' || c == '/') {
                opens = c == '>';
                ++p;
                break;
            }
            if (c != '=') {
                ++p;
                continue;
            }
            ++count;
            // More is stepped over here than the parser skips; a quote it then
            // would not take as a value's start ends its reading anyway.
            for (++p; isSpace(*p) || static_cast<unsigned char>(*p) >= 0x80; ++p) {
            }
            if (*p == '"' || *p == '\'') {
                p = quoted(p);
                if (!p)
                    break;
            }
        }
        m_bounds.attributesPerElement = std::max(m_bounds.attributesPerElement, count);
        m_bounds.stepsUp = add(m_bounds.stepsUp, multiply(m_depth + 1, count + 1));
        if (opens)
            ++m_depth;
        return p;
    }

    // "<?xml ... >": its version, encoding and standalone are read as
    // attributes (a quoted value may hold '>'), anything else up to a blank.
    const char* declaration(const char* p) {
        while (p && *p) {
            if (*p == '>')
                return p + 1;
            p = skipBlanks(p);
            if (!p || !*p)
                return p;
            if (startsWith(p, "version", true) || startsWith(p, "encoding", true) ||
                startsWith(p, "standalone", true)) {
                p = declarationAttribute(p);
            } else {
                while (*p && *p != '>' && !isSpace(*p))
                    ++p;
            }
        }
        return p;
    }

    const char* declarationAttribute(const char* p) {
        while (isNameChar(*p))
            ++p;
        p = skipBlanks(p);
        if (!p || *p != '=')
            return nullptr;
        p = skipBlanks(p + 1);
        if (!p || !*p)
            return nullptr;
        if (*p == '"' || *p == '\'')
            return quoted(p);
        for (; *p && !isSpace(*p) && *p != '/' && *p != '>'; ++p)
            if (*p == '"' || *p == '\'')
                return nullptr;
        return p;
    }

    // Blanks where the parser's choice of what follows depends on them. In a
    // document that may be read as UTF-8 the parser also skips byte order
    // marks there, or not, by what an earlier declaration said: either way
    // can be taken, so such a document is not bounded.
    const char* skipBlanks(const char* p) {
        for (;; ++p) {
            if (m_mayBeUtf8 && static_cast<unsigned char>(p[0]) == 0xEF &&
                static_cast<unsigned char>(p[1]) >= 0xBB) {
                m_bounds = {SIZE_MAX, SIZE_MAX};
                return nullptr;
            }
            if (!isSpace(*p))
                return p;
        }
    }

    static std::size_t add(std::size_t a, std::size_t b) {
        return a > SIZE_MAX - b ? SIZE_MAX : a + b;
    }
    static std::size_t multiply(std::size_t a, std::size_t b) {
        return b != 0 && a > SIZE_MAX / b ? SIZE_MAX : a * b;
    }

    const char* m_p;
    bool m_mayBeUtf8;
    std::size_t m_depth = 0;
    ParseCostBounds m_bounds;
};

} // namespace

ParseCostBounds parseCostBounds(const ParserInput& input) {
    return CostScan(input).run();
}

} // namespace norvel
