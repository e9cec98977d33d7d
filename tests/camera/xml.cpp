#include "tests/camera/xml.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <map>
#include <mutex>

namespace {

const std::map<std::string, std::string> kNamespaces = {
    {"s", "http://www.w3.org/2003/05/soap-envelope"},
    {"a", "http://www.w3.org/2005/08/addressing"},
    {"a04", "http://schemas.xmlsoap.org/ws/2004/08/addressing"},
    {"sec", "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd"},
    {"u", "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd"},
    {"wsd", "http://schemas.xmlsoap.org/ws/2005/04/discovery"},
    {"wsnt", "http://docs.oasis-open.org/wsn/b-2"},
    {"net", "http://www.onvif.org/ver10/network/wsdl"},
    {"tt", "http://www.onvif.org/ver10/schema"},
    {"tds", "http://www.onvif.org/ver10/device/wsdl"},
    {"trt", "http://www.onvif.org/ver10/media/wsdl"},
    {"tev", "http://www.onvif.org/ver10/events/wsdl"},
    {"trc", "http://www.onvif.org/ver10/recording/wsdl"},
    {"tse", "http://www.onvif.org/ver10/search/wsdl"},
    {"timg", "http://www.onvif.org/ver20/imaging/wsdl"},
    {"tptz", "http://www.onvif.org/ver20/ptz/wsdl"},
};

std::string View(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

std::string Take(xmlChar* text) {
  std::string copy = View(text);
  xmlFree(text);
  return copy;
}

using Result = std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)>;

Result Evaluate(xmlDoc* document, const std::string& expression) {
  const std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context(
      xmlXPathNewContext(document), xmlXPathFreeContext);
  for (const auto& [prefix, name] : kNamespaces) {
    xmlXPathRegisterNs(context.get(), BAD_CAST prefix.c_str(), BAD_CAST name.c_str());
  }
  return {xmlXPathEvalExpression(BAD_CAST expression.c_str(), context.get()), xmlXPathFreeObject};
}

xmlNode* Find(xmlDoc* document, const std::string& path) {
  const Result result = Evaluate(document, path);
  return result ? xmlXPathNodeSetItem(result->nodesetval, 0) : nullptr;
}

std::string PrefixOf(const xmlNode* node) {
  for (const auto& [prefix, name] : kNamespaces) {
    if (node->ns != nullptr && View(node->ns->href) == name) return prefix + ":";
  }
  return "?:";
}

std::string OutlineOf(xmlNode* node, const std::string& ownPrefix) {
  std::string outline;
  const auto add = [&](const std::string& part) { outline += (outline.empty() ? "" : " ") + part; };
  for (xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
    add("@" + View(attribute->name) + "=" + Take(xmlNodeGetContent(attribute->children)));
  }
  for (xmlNode* child = node->children; child != nullptr; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) {
      add(Take(xmlNodeGetContent(child)));
      continue;
    }
    const std::string name =
        (PrefixOf(child) == ownPrefix ? "" : PrefixOf(child)) + View(child->name);
    const std::string content = OutlineOf(child, ownPrefix);
    const bool onlyText = child->properties == nullptr && xmlFirstElementChild(child) == nullptr;
    add(name + (onlyText ? "=" : "("));
    outline.append(content).append(onlyText ? "" : ")");
  }
  return outline;
}

}  // namespace

std::string NamespaceOf(const std::string& prefix) { return kNamespaces.at(prefix); }

std::string Envelope(const std::string& body, const std::string& header) {
  std::string text = R"(<?xml version="1.0" encoding="UTF-8"?><s:Envelope)";
  for (const auto& [prefix, name] : kNamespaces) {
    text.append(" xmlns:").append(prefix).append("=\"").append(name).append("\"");
  }
  return text + ">" + Element("s:Header", header) + Element("s:Body", body) + "</s:Envelope>";
}

std::string Element(const std::string& name, const std::string& content) {
  return "<" + name + ">" + content + "</" + name + ">";
}

Xml::Xml(const std::string& text) {
  static std::once_flag initialised;
  std::call_once(initialised, xmlInitParser);
  xmlDoc* parsed = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  document.reset(parsed != nullptr ? parsed : xmlNewDoc(nullptr), xmlFreeDoc);
}

std::string Xml::Text(const std::string& expression) const {
  return Take(xmlXPathCastToString(Evaluate(document.get(), expression).get()));
}

std::string Xml::Name(const std::string& path) const {
  const xmlNode* node = Find(document.get(), path);
  return node != nullptr ? PrefixOf(node) + View(node->name) : "";
}

std::string Xml::Outline(const std::string& path) const {
  xmlNode* node = Find(document.get(), path);
  return node != nullptr ? OutlineOf(node, PrefixOf(node)) : "";
}
