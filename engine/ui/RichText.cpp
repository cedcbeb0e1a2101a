/*
 * Turns marked-up UTF-8 text into styled runs and upper-cases Latin letters. Parse scans for tags
 * and keeps one stack for colours and one for sizes; text is appended in the current style when an
 * accepted tag changes it, and once more at the end. ToUpperLatin decodes one code point at a
 * time, maps it and encodes it again only if it changed, so other bytes pass through untouched.
 */
#include "engine/ui/RichText.h"

#include <cctype>
#include <cstdlib>

#include "engine/core/Color.h"

namespace engine {

uint32_t DecodeUtf8(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t b = byte(i);
  // The lead byte's high bits give the number of continuation bytes: 0xE6 >> 4 is 14, so two
  // follow. -1 marks a byte that cannot start a character.
  int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
  if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
    ++i;
    return extra == 0 ? b : 0xFFFD;
  }
  uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    uint8_t c = byte(i + static_cast<size_t>(k));
    // Only the lead byte is skipped, so decoding resumes at the byte that broke the sequence and a
    // valid character there is not lost.
    if ((c & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

namespace {

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

uint32_t UpperCodePoint(uint32_t cp) {
  if (cp >= 'a' && cp <= 'z') return cp - 32;
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 32;  // Latin-1 (ß stays: it has no single capital)
  if (cp == 0xFF) return 0x178;
  // Capitals and small letters alternate here, but which of them is even shifts between the
  // ranges: 0x101 becomes 0x100, while 0x13A becomes 0x139.
  if (cp >= 0x100 && cp <= 0x137 && (cp & 1)) return cp - 1;
  if (cp >= 0x139 && cp <= 0x148 && !(cp & 1)) return cp - 1;
  if (cp >= 0x14A && cp <= 0x177 && (cp & 1)) return cp - 1;
  if (cp >= 0x179 && cp <= 0x17E && !(cp & 1)) return cp - 1;
  if (cp == 0x17F) return 'S';
  return cp;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

std::optional<float> ParseSize(std::string_view v) {
  if (v.empty() || v.size() > 16) return std::nullopt;
  std::string s(v);
  char* end = nullptr;
  float f = std::strtof(s.c_str(), &end);
  // The whole value must be a number, so "12px" is refused. Writing !(f > 0) also refuses NaN, and
  // the upper limit refuses infinity.
  if (end == s.c_str() || *end != '\0' || !(f > 0) || f > 1000) return std::nullopt;
  return f;
}

std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
  return v;
}

}  // namespace

// The call is qualified because the plain name would find this function itself and recurse.
std::optional<glm::vec4> RichText::ParseColor(std::string_view v) { return engine::ParseColor(Unquote(v)); }

void RichText::Parse(std::string_view text, const glm::vec4& baseColor, float baseSize, std::vector<TextRun>& out) {
  // Kept in place, so that laying out a changed text (a countdown) allocates nothing; tags nested
  // deeper than this show as text.
  constexpr size_t kDepth = 8;
  // Counts the entries of out in use. Entries beyond it are leftovers whose string buffers get
  // reused, and the final resize drops those still unused.
  size_t runs = 0;
  glm::vec4 colors[kDepth];
  float sizes[kDepth];
  // Slot 0 holds the base style, so seven tags of a kind can be open at once. The separate stacks
  // let colour and size tags close in either order.
  size_t colorDepth = 1, sizeDepth = 1;
  colors[0] = baseColor;
  sizes[0] = baseSize;
  auto append = [&](std::string_view piece) {
    if (piece.empty()) return;
    bool colored = colorDepth > 1;
    const glm::vec4& c = colors[colorDepth - 1];
    float size = sizes[sizeDepth - 1];
    if (runs == 0 || out[runs - 1].color != c || out[runs - 1].size != size || out[runs - 1].colored != colored) {
      if (runs == out.size()) out.emplace_back();
      TextRun& r = out[runs++];
      r.text.clear();
      r.color = c;
      r.size = size;
      r.colored = colored;
    }
    out[runs - 1].text.append(piece);
  };
  size_t i = 0, plainStart = 0;
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    size_t close = text.find('>', i + 1);
    size_t nextOpen = text.find('<', i + 1);
    // A '<' with another '<' before the next '>' is plain text: in "a < b <size=20>" only the
    // second one opens a tag.
    if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
      ++i;
      continue;
    }
    std::string_view body = text.substr(i + 1, close - i - 1);
    bool taken = false;
    if (StartsWithNoCase(body, "color=")) {
      if (auto c = ParseColor(body.substr(6)); c && colorDepth < kDepth) {
        append(text.substr(plainStart, i - plainStart));
        colors[colorDepth++] = *c;
        taken = true;
      }
    } else if (StartsWithNoCase(body, "size=")) {
      if (auto s = ParseSize(Unquote(body.substr(5))); s && sizeDepth < kDepth) {
        append(text.substr(plainStart, i - plainStart));
        sizes[sizeDepth++] = *s;
        taken = true;
      }
    } else if (EqualsNoCase(body, "/color") && colorDepth > 1) {
      append(text.substr(plainStart, i - plainStart));
      --colorDepth;
      taken = true;
    } else if (EqualsNoCase(body, "/size") && sizeDepth > 1) {
      append(text.substr(plainStart, i - plainStart));
      --sizeDepth;
      taken = true;
    }
    if (taken) {
      i = close + 1;
      plainStart = i;
    } else {
      // plainStart stays put, so the refused tag goes out with the plain text around it.
      ++i;
    }
  }
  append(text.substr(plainStart));
  out.resize(runs);
}

std::string ToUpperLatin(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    size_t start = i;
    uint32_t cp = DecodeUtf8(text, i);
    // A genuine U+FFFD in the text takes three bytes, so an advance of one byte means a decoding
    // failure.
    if (cp == 0xFFFD && i == start + 1 && static_cast<uint8_t>(text[start]) >= 0x80) {
      out += text[start];  // keep a stray byte as it was
      continue;
    }
    uint32_t up = UpperCodePoint(cp);
    if (up == cp) out.append(text.substr(start, i - start));
    else AppendUtf8(out, up);
  }
  return out;
}

}  // namespace engine
