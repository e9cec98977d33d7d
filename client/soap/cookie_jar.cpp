#include "client/soap/cookie_jar.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <utility>

#include "client/soap/soap_plugin.h"

namespace onvifclient {
namespace {

constexpr char kPlugin[] = "onvifclient-cookies";
constexpr std::size_t kMaxCookies = 32;
constexpr std::size_t kMaxCookieBytes = 512;  // Of the name and the value.
constexpr std::size_t kNowhere = std::string_view::npos;

std::string ToLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// Removes what stands before the first `separator`, and that too. Returns it without outer blanks.
std::string_view TakeUntil(char separator, std::string_view& text) {
  std::string_view taken = text.substr(0, text.find(separator));
  text.remove_prefix(std::min(taken.size() + 1, text.size()));
  taken = taken.substr(0, taken.find_last_not_of(" \t") + 1);
  return taken.substr(std::min(taken.find_first_not_of(" \t"), taken.size()));
}

std::pair<std::string_view, std::string_view> NameAndValue(std::string_view text) {
  const std::string_view name = TakeUntil('=', text);
  return {name, TakeUntil(';', text)};
}

bool IsControl(unsigned char byte) { return byte < ' ' || byte == 0x7F; }

bool IsInDomain(std::string_view host, std::string_view domain) {
  if (host.size() <= domain.size()) return host == domain;
  const bool isAddress =
      host.find(':') != kNowhere || host.find_first_not_of("0123456789.") == kNowhere;
  const std::size_t start = host.size() - domain.size();
  return !isAddress && host[start - 1] == '.' && host.substr(start) == domain;
}

bool IsUnder(std::string_view path, std::string_view base) {
  return path.substr(0, base.size()) == base &&
         (path.size() == base.size() || base.back() == '/' || path[base.size()] == '/');
}

std::string_view FolderOf(std::string_view path) {
  return path.substr(0, std::max<std::size_t>(path.rfind('/'), 1));
}

// An age that is no number, or is too long to matter, sets no end.
platform::Deadline ExpiryAfter(std::string_view maxAge) {
  std::int32_t seconds = 0;
  const auto [end, error] = std::from_chars(maxAge.data(), maxAge.data() + maxAge.size(), seconds);
  if (error != std::errc() || end != maxAge.data() + maxAge.size()) return platform::kNever;
  return platform::Clock::now() + std::chrono::seconds(seconds);
}

}  // namespace

bool CookieJar::Serve(soap& context) {
  if (!AttachToContext(context, kPlugin, this)) return false;
  cookies.clear();
  writeHttpHeader = std::exchange(context.fposthdr, WriteHttpHeader);
  readHttpHeader = std::exchange(context.fparsehdr, ReadHttpHeader);
  return true;
}

void CookieJar::KeepOnlyFor(const HString& device) {
  if (device == this->device) return;
  cookies.clear();
  this->device = device;
}

CookieJar& CookieJar::Of(soap* context) {
  return *static_cast<CookieJar*>(soap_lookup_plugin(context, kPlugin));
}

int CookieJar::WriteHttpHeader(soap* context, const char* name, const char* value) {
  CookieJar& jar = Of(context);
  if (name == nullptr) {  // The header is about to end.
    jar.target.host = ToLower(context->host);
    jar.target.path.assign(context->path, std::strcspn(context->path, "?"));
    if (jar.target.path.empty()) jar.target.path = "/";
    jar.target.secure = soap_tag_cmp(context->endpoint, "https:*") == 0;
    if (const std::string field = jar.CookieField(); !field.empty()) {
      if (const int error = jar.writeHttpHeader(context, "Cookie", field.c_str())) return error;
    }
  }
  return jar.writeHttpHeader(context, name, value);
}

int CookieJar::ReadHttpHeader(soap* context, const char* name, const char* value) {
  CookieJar& jar = Of(context);
  if (soap_tag_cmp(name, "Set-Cookie") != 0) return jar.readHttpHeader(context, name, value);
  if (auto cookie = jar.Parse(value)) jar.Store(std::move(*cookie));
  return SOAP_OK;
}

bool CookieJar::Cookie::IsFor(const Target& target) const {
  return (hostOnly ? target.host == domain : IsInDomain(target.host, domain)) &&
         IsUnder(target.path, path) && (target.secure || !secure);
}

std::optional<CookieJar::Cookie> CookieJar::Parse(std::string_view field) const {
  const std::string_view pair = TakeUntil(';', field);
  const auto [name, value] = NameAndValue(pair);
  if (name.empty() || pair.find('=') == kNowhere || pair.size() > kMaxCookieBytes ||
      std::any_of(pair.begin(), pair.end(), IsControl)) {
    return std::nullopt;
  }

  Cookie cookie{std::string(name), std::string(value), target.host,
                std::string(FolderOf(target.path))};
  while (!field.empty()) {
    const auto [key, setting] = NameAndValue(TakeUntil(';', field));
    const std::string attribute = ToLower(key);
    if (attribute == "secure") {
      cookie.secure = true;
    } else if (attribute == "max-age") {
      cookie.expiry = ExpiryAfter(setting);
    } else if (attribute == "path" && setting.substr(0, 1) == "/") {
      cookie.path = setting;
    } else if (attribute == "domain" && !setting.empty()) {
      cookie.domain = ToLower(setting.substr(setting.front() == '.' ? 1 : 0));
      cookie.hostOnly = false;
    }
  }
  if (!IsInDomain(target.host, cookie.domain)) return std::nullopt;
  return cookie;
}

void CookieJar::Store(Cookie cookie) {
  const auto same = std::find_if(cookies.begin(), cookies.end(), [&](const Cookie& kept) {
    return kept.name == cookie.name && kept.domain == cookie.domain && kept.path == cookie.path;
  });
  if (same != cookies.end()) cookies.erase(same);
  cookies.push_back(std::move(cookie));
  DropExpired();
  if (cookies.size() > kMaxCookies) cookies.erase(cookies.begin());
}

void CookieJar::DropExpired() {
  const auto expired = [](const Cookie& cookie) { return cookie.expiry <= platform::Clock::now(); };
  cookies.erase(std::remove_if(cookies.begin(), cookies.end(), expired), cookies.end());
}

std::string CookieJar::CookieField() {
  DropExpired();
  std::vector<const Cookie*> due;
  for (const Cookie& cookie : cookies) {
    if (cookie.IsFor(target)) due.push_back(&cookie);
  }
  std::stable_sort(due.begin(), due.end(), [](const Cookie* left, const Cookie* right) {
    return left->path.size() > right->path.size();
  });
  std::string field;
  for (const Cookie* cookie : due) {
    field.append(field.empty() ? "" : "; ").append(cookie->name).append("=").append(cookie->value);
  }
  return field;
}

}  // namespace onvifclient
