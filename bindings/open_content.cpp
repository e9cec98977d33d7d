/*
 * Copies parts of a SOAP message as raw XML text instead of parsing them into types. A Copier
 * takes characters from the gSOAP runtime's input and follows just enough markup to stop where the
 * current element ends. When the runtime has already consumed an element's start tag, RecentInput
 * supplies it from the bytes received, and the namespaces in scope are then declared on it. The
 * result is stored in the context's own memory. All steps share the context's error code and its
 * look-ahead fields, which must be left so that the runtime can go on with the next tag.
 */
#include "bindings/open_content.h"

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "onvifclient/soapStub.h"

namespace onvifclient {
namespace {

constexpr char kWhiteSpace[] = " \t\r\n";

constexpr std::size_t kMaxStartTagBytes = 128 << 10;
constexpr std::size_t kMaxPossiblePrefixes = 1024;

// What the runtime's soap_get() returns for markup. Its header does not name them.
constexpr soap_wchar kStartTag = -2;
constexpr soap_wchar kEndTag = -3;
constexpr soap_wchar kGreaterThan = -4;
constexpr soap_wchar kQuote = -5;
constexpr soap_wchar kApostrophe = -6;

// Returns the length of the UTF-8 sequence that `bytes` begins with, or 0.
std::size_t SequenceLength(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes.front());
  if (lead < 0x80) return 1;
  // 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only encode ASCII at needless
  // length, and leads above 0xF4 lie beyond the last Unicode character.
  if (lead < 0xC2 || lead > 0xF4) return 0;
  const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  const auto continues = [](char byte) { return (byte & 0xC0) == 0x80; };
  if (length > bytes.size()) return 0;
  return std::all_of(bytes.begin() + 1, bytes.begin() + length, continues) ? length : 0;
}

// As in the runtime, a byte that is not UTF-8 counts as Latin-1.
std::string ToUtf8(std::string_view bytes, bool allLatin1 = false) {
  std::string text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    // With `allLatin1`, one byte is looked at by itself, so any byte from 0x80 up fails the test
    // and is converted as Latin-1, even where it would form valid UTF-8 with its neighbours.
    const std::size_t length = SequenceLength(bytes.substr(0, allLatin1 ? 1 : bytes.size()));
    if (length > 0) {
      text += bytes.substr(0, length);
    } else {
      const auto byte = static_cast<unsigned char>(bytes.front());
      // Splits the byte into its upper two and lower six bits: 0xE9 becomes 0xC3 0xA9.
      text += {static_cast<char>(0xC0 | byte >> 6), static_cast<char>(0x80 | (byte & 0x3F))};
    }
    bytes.remove_prefix(std::max<std::size_t>(length, 1));
  }
  return text;
}

std::string CharacterReference(int code) { return "&#" + std::to_string(code) + ";"; }

// Copies input without decoding it, and knows just enough of XML to find where an element ends.
// Once the input has failed, it reads no more.
class Copier {
 public:
  explicit Copier(soap& context, std::string_view begun = {}) : context(context), copy(begun) {
    context.error = SOAP_OK;
    // The runtime's last tag counts as consumed from here on, so it is not delivered a second time
    // after the copy.
    context.peeked = 0;
  }

  // Begins with the character that the runtime has decoded while it looked for a tag.
  void CopyPendingCharacter();

  // Copies up to the end tag of the current element, and leaves that to the runtime.
  void CopyContent();

  void CopyContentAndEndTag();

  std::string Text() const { return ToUtf8(copy, (context.mode & SOAP_ENC_LATIN) != 0); }

 private:
  bool Failed() const { return context.error != SOAP_OK; }
  char Next();
  void CopyThroughClose(char mark = '\0', int count = 0);
  void CopyCommentOrCdata();
  bool CopyStartTag();
  void CopyIntoEndTag();

  soap& context;
  std::string copy;
};

char Copier::Next() {
  if (Failed()) return '\0';
  const soap_wchar c = soap_getchar(&context);
  // A zero byte cannot occur in XML and is treated as an error, which leaves '\0' free to mean
  // failure for the callers.
  if (c <= 0) {
    context.error = c == EOF ? SOAP_EOF : SOAP_SYNTAX_ERROR;
    return '\0';
  }
  copy += static_cast<char>(c);
  return copy.back();
}

// Copies through the first '>' that follows `count` times `mark`.
void Copier::CopyThroughClose(char mark, int count) {
  for (int run = 0; !Failed();) {
    const char c = Next();
    if (c == '>' && run >= count) return;
    // Longer runs close as well: for a count of 2, "]]]>" reaches 3 and ends the section, while
    // "]]x>" starts again from 0.
    run = c == mark ? run + 1 : 0;
  }
}

void Copier::CopyCommentOrCdata() {
  if (Next() == '[') return CopyThroughClose(']', 2);
  // Takes the second hyphen of "<!--", so that it does not count towards the end. Otherwise
  // "<!--->" would look like a complete comment.
  Next();
  CopyThroughClose('-', 2);
}

// Tells whether content follows the tag.
bool Copier::CopyStartTag() {
  char quote = '\0';
  for (char previous = '\0'; !Failed();) {
    const char c = Next();
    if (quote != '\0') {
      if (c == quote) quote = '\0';
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      // Only a slash directly before the '>' and outside quotes closes the element at once: `<a/>`
      // has no content, but `<a b="/">` has, since the quote comes between.
      return previous != '/';
    }
    previous = c;
  }
  return false;
}

// Copies through the "</" that ends the current element.
void Copier::CopyIntoEndTag() {
  for (int depth = 0; !Failed();) {
    if (Next() != '<') continue;
    switch (Next()) {
      case '/':
        // At depth 0 the end tag is that of the current element. In `x<b>y</b></a>`, `<b>` raises
        // the depth to 1, `</b` lowers it to 0, and the next "</" returns.
        if (depth-- == 0) return;
        break;
      case '?':
        CopyThroughClose('?', 1);
        break;
      case '!':
        CopyCommentOrCdata();
        break;
      default:
        if (CopyStartTag()) ++depth;
    }
  }
}

void Copier::CopyPendingCharacter() {
  const soap_wchar c = std::exchange(context.ahead, 0);
  // Inside a CDATA section the runtime has swallowed the opening, so it is written again and the
  // rest is copied through "]]>".
  if (std::exchange(context.cdata, 0) != 0) {
    copy.append("<![CDATA[").push_back(static_cast<char>(c));
    CopyThroughClose(']', 2);
  } else if (c == kGreaterThan || c == kQuote || c == kApostrophe) {
    copy += c == kGreaterThan ? '>' : c == kQuote ? '"' : '\'';
  } else if (c < 0) {
    // A character reference arrives with its top bit set. Clearing that gives the code, so
    // 0x80000026 is written as "&#38;" and the ampersand stays escaped.
    copy += CharacterReference(c & 0x7FFFFFFF);
  } else {
    copy += static_cast<char>(c);
  }
}

void Copier::CopyContent() {
  CopyIntoEndTag();
  if (Failed()) return;
  // Takes off the "</" that CopyIntoEndTag() has copied. The runtime gets the same token back and
  // reads the end tag as usual.
  copy.resize(copy.size() - 2);
  soap_unget(&context, kEndTag);
}

void Copier::CopyContentAndEndTag() {
  CopyIntoEndTag();
  CopyThroughClose();
}

std::string Attribute(const std::string& name, std::string_view value) {
  std::string text = " " + name + "=\"";
  for (const char c : value) {
    switch (c) {
      case '&':
        text += "&amp;";
        break;
      case '<':
        text += "&lt;";
        break;
      case '"':
        text += "&quot;";
        break;
      case '\t':
      case '\n':
      // Written as references, because a parser turns plain tabs and line breaks in an attribute
      // into spaces.
      case '\r':
        text += CharacterReference(c);
        break;
      default:
        text += c;
    }
  }
  return ToUtf8(text + '"');
}

std::string DeclarationName(std::string_view prefix) {
  return prefix.empty() ? "xmlns" : "xmlns:" + std::string(prefix);
}

bool IsNameCharacter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.' || c >= 0x80;
}

// Returns every name that stands before a colon: values and texts hold qualified names too. Of too
// many to list, any prefix in scope may be one.
std::set<std::string_view> PossiblePrefixes(const soap& context, std::string_view xml) {
  // The empty name stands for the default namespace. `<a:b c="d:e">` adds "a" and "d". A name that
  // is no prefix does no harm, since it matches no binding.
  std::set<std::string_view> prefixes{""};
  for (std::size_t start = 0, end = 0; end < xml.size(); ++end) {
    if (xml[end] == ':') prefixes.insert(xml.substr(start, end - start));
    if (!IsNameCharacter(xml[end])) start = end + 1;
    if (prefixes.size() <= kMaxPossiblePrefixes) continue;
    for (auto* binding = context.nlist; binding != nullptr; binding = binding->next) {
      prefixes.insert(binding->id);
    }
    break;
  }
  return prefixes;
}

std::string InheritedDeclarations(const soap& context, std::string_view element) {
  std::set<std::string_view> unbound = PossiblePrefixes(context, element);
  std::string declarations;
  // The innermost come first, beginning with the element's own.
  for (const soap_nlist* binding = context.nlist; binding != nullptr; binding = binding->next) {
    // Erasing comes first, so that an inner binding hides outer ones of the same prefix. The
    // element's own bindings are erased too but not written, since its start tag already holds
    // them.
    if (unbound.erase(binding->id) == 0 || binding->level >= context.level) continue;
    declarations += Attribute(
        DeclarationName(binding->id),
        binding->ns != nullptr ? binding->ns : context.local_namespaces[binding->index].ns);
  }
  return declarations;
}

std::string CopyElement(soap& context, std::string_view startTag) {
  Copier element(context, startTag);
  if (context.body) element.CopyContentAndEndTag();
  return element.Text();
}

std::string ReadElement(soap& context) {
  const auto* input = static_cast<RecentInput*>(soap_lookup_plugin(&context, RecentInput::kPlugin));
  const std::string_view startTag = input != nullptr ? input->StartTag(context) : "";
  if (startTag.empty()) {
    context.error = SOAP_LENGTH;
    return {};
  }

  // `startTag` points into RecentInput's text, which changes as more input arrives. The Copier
  // takes its own copy before it reads on.
  std::string element = CopyElement(context, startTag);
  const std::string declarations = InheritedDeclarations(context, element);
  if (context.error == SOAP_OK && context.fsvalidate != nullptr) {
    context.error = context.fsvalidate(&context, kAddedDeclarations, declarations.c_str());
  }
  // Goes right behind the element's name: at index 4 in `<a:b c="1">`.
  element.insert(std::min(element.find_first_of(" \t\r\n/>"), element.size()), declarations);
  return element;
}

std::string ReadMixedContent(soap& context) {
  if (context.ahead == kEndTag) return {};
  Copier content(context);
  content.CopyPendingCharacter();
  content.CopyContent();
  return content.Text();
}

bool Store(soap& context, const std::string& text, char** xml) {
  // Nothing copied counts as no element found, so callers get false and SOAP_NO_TAG, with `*xml`
  // unchanged.
  if (context.error == SOAP_OK && text.empty()) context.error = SOAP_NO_TAG;
  if (context.error != SOAP_OK) return false;
  *xml = soap_strdup(&context, text.c_str());
  return *xml != nullptr;
}

}  // namespace

void RecentInput::Append(std::string_view piece) {
  // Trims only when the text has passed 262,144 bytes, and keeps the last 131,072. The end must
  // stay, since StartTag() counts back from it.
  if (text.size() > 2 * kMaxStartTagBytes) text.erase(0, text.size() - kMaxStartTagBytes);
  text += piece;
}

std::string_view RecentInput::StartTag(const soap& context) const {
  std::string_view read = text;
  // What the runtime has buffered but not yet read lies behind the tag, and is left out.
  read.remove_suffix(std::min(context.buflen - context.bufidx, read.size()));
  read.remove_prefix(read.size() - std::min(kMaxStartTagBytes, read.size()));
  // Quotes pair up backwards as well. The runtime accepts a '<' between them.
  char quote = '\0';
  for (std::size_t start = read.size(); start-- > 0;) {
    const char c = read[start];
    if (quote != '\0') {
      if (c == quote) quote = '\0';
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '<') {
      return read.substr(start);
    }
  }
  return {};
}

bool ReadOpenContent(soap* context, char** xml) {
  if (soap_element_begin_in(context, "-any", 1, nullptr) != SOAP_OK) return false;
  return Store(*context, *context->tag != '\0' ? ReadElement(*context) : ReadMixedContent(*context),
               xml);
}

bool ReadVerbatimContent(soap* context, char** xml) {
  Copier content(*context);
  content.CopyContent();
  std::string text = content.Text();
  // Content of nothing but white space ends up empty: npos + 1 is 0, so the first call erases it
  // all.
  text.erase(text.find_last_not_of(kWhiteSpace) + 1).erase(0, text.find_first_not_of(kWhiteSpace));
  return Store(*context, text, xml);
}

int SkipElement(soap* context) {
  Copier(*context).CopyContentAndEndTag();
  return context->error;
}

bool SkipText(soap* context) {
  if (!context->peeked || *context->tag != '\0' || context->ahead == kEndTag) return false;
  soap_wchar c = std::exchange(context->ahead, 0);
  while (c != kStartTag && c != kEndTag && c != EOF) c = soap_get(context);
  // Puts the markup back, and clearing `peeked` makes the runtime look for a tag afresh.
  soap_unget(context, c);
  context->peeked = 0;
  context->error = c == EOF ? SOAP_EOF : SOAP_OK;
  return true;
}

int RememberNamespaceVersions(soap* context) {
  for (soap_nlist* binding = context->nlist; binding != nullptr && binding->level == context->level;
       binding = binding->next) {
    if (binding->ns != nullptr || context->local_namespaces[binding->index].out == nullptr)
      continue;
    const std::string name = DeclarationName(binding->id);
    for (auto* attribute = context->attributes; attribute != nullptr; attribute = attribute->next) {
      if (attribute->name != name) continue;
      // Keeps the namespace exactly as the message wrote it. InheritedDeclarations() prefers this
      // text to the entry in the table.
      binding->ns = soap_strdup(context, attribute->value);
      if (binding->ns == nullptr) return SOAP_EOM;
    }
  }
  return SOAP_OK;
}

}  // namespace onvifclient
