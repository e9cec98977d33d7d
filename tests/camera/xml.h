// XML as the simulated camera reads and writes it. Its prefixes are its own, whatever those of a
// document are.
#pragma once

#include <memory>
#include <string>

struct _xmlDoc;

// Returns the namespace that the camera binds to `prefix`.
std::string NamespaceOf(const std::string& prefix);

// Returns a SOAP 1.2 envelope that declares all of the camera's prefixes.
std::string Envelope(const std::string& body, const std::string& header = "");

std::string Element(const std::string& name, const std::string& content);

class Xml {
 public:
  explicit Xml(const std::string& text = "");

  // Returns the value of an XPath expression as text.
  std::string Text(const std::string& expression) const;

  // Returns the name of the element at `path`, as in "tds:GetNTP".
  std::string Name(const std::string& path) const;

  // Returns all that the element at `path` holds on one line, as in "Token=a Size(@unit=px
  // tt:X=1)". Names in that element's own namespace have no prefix.
  std::string Outline(const std::string& path) const;

 private:
  std::shared_ptr<_xmlDoc> document;
};
