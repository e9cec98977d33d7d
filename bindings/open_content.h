// Reads the XML that the schemas leave open, and passes over what they have no place for. The
// generated readers call these in place of the runtime's own, which take "/>" for the end of an
// element wherever it stands. All of them leave their result in the context's error code.
#pragma once

#include <string>
#include <string_view>

struct soap;

namespace onvifclient {

// The pattern under which the context's `fsvalidate` hook sees what ReadOpenContent() adds.
inline constexpr char kAddedDeclarations[] = "xmlns";

// The latest input of a context, as it arrived. When a reader learns that an element is open
// content, the runtime has already taken its start tag apart, and not faithfully.
class RecentInput {
 public:
  // The name under which ReadOpenContent() looks it up among the context's plugins.
  static constexpr char kPlugin[] = "onvifclient-input";

  // To be called as a message begins, and with each piece of it that the runtime receives.
  void Clear() { text.clear(); }
  void Append(std::string_view piece);

  // Returns the start tag that `context` has just read, or nothing when that is overlong.
  std::string_view StartTag(const soap& context) const;

 private:
  std::string text;  // It ends where the runtime's buffer does.
};

// Reads the next element, and declares on it the namespaces that it has from the elements around
// it, so that it means the same in any other message. When text comes next instead, reads all that
// is left of the current element.
bool ReadOpenContent(soap* context, char** xml);

// Reads the content of the element that was just entered as it stands, but for the white space
// around it.
bool ReadVerbatimContent(soap* context, char** xml);

// Passes over the rest of the element whose start tag was just read, and returns the error code.
int SkipElement(soap* context);

// Passes over text that stands where an element was looked for. False when there is none.
bool SkipText(soap* context);

// To be called after each start tag. Of a namespace that the table knows in several versions, the
// runtime would not remember which prefix stands for which.
int RememberNamespaceVersions(soap* context);

}  // namespace onvifclient
