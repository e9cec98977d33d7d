#include "client/service_address.h"

#include <algorithm>

namespace onvifclient {
namespace {

constexpr int kDefaultPort = 80;
constexpr std::size_t kMaxSchemeLength = 19;  // The colon included.
constexpr std::size_t kNowhere = std::string_view::npos;

// A line break must never reach the request's HTTP header, so it separates addresses as well.
bool IsSeparator(unsigned char byte) { return byte <= ' '; }

std::string_view FirstWord(std::string_view text) {
  return text.substr(0, std::find_if(text.begin(), text.end(), IsSeparator) - text.begin());
}

HString Copy(std::string_view text) { return {text.data(), static_cast<int>(text.size())}; }

// Returns what stands between the scheme and the path.
std::string_view Authority(std::string_view text) {
  const std::size_t slashes = text.find("//");
  if (slashes >= 1 && slashes <= kMaxSchemeLength) text.remove_prefix(slashes + 2);
  return FirstWord(text.substr(0, text.find('/')));
}

// The runtime takes all that comes before an '@' for a login, even when that stands in the path,
// and would send the request to whatever host follows it.
std::string EscapePath(std::string_view address) {
  std::string escaped(address);
  std::size_t at = escaped.find_first_of("/?", escaped.find("//") + 2);
  while ((at = escaped.find('@', at)) != kNowhere) escaped.replace(at, 1, "%40");
  return escaped;
}

bool IsUsable(std::string_view address) {
  const HString start = Copy(address.substr(0, sizeof "https://"));
  if (start.FindNoCase("http://") != 0 && start.FindNoCase("https://") != 0) return false;

  std::string_view host = Authority(address);
  if (const std::size_t at = host.find('@'); at != kNowhere) {
    // The runtime reads past the end of the address when a quote or an escape swallows the '@'.
    if (host.find('"') < at || host.find('%', at < 2 ? 0 : at - 2) < at) return false;
    host.remove_prefix(at + 1);
  }
  return host.find_first_not_of(":?") == 0 && host.substr(0, 2) != "[]" &&
         address.size() <= kMaxAddressLength;
}

}  // namespace

HostAndPort SplitServiceAddress(std::string_view text) {
  const std::string_view authority = Authority(text);
  const std::size_t colon = authority.find(':', authority.find('[') == 0 ? authority.find(']') : 0);
  if (colon == 0 || colon == kNowhere) return {Copy(authority), kDefaultPort};
  return {Copy(authority.substr(0, colon)), Copy(authority.substr(colon + 1)).ToInt()};
}

std::string UsableAddresses(std::string_view text) {
  std::string usable;
  while (!text.empty()) {
    const std::string_view word = FirstWord(text);
    const std::string address = EscapePath(word.substr(0, kMaxAddressLength + 1));
    if (IsUsable(address)) usable.append(usable.empty() ? "" : " ").append(address);
    text.remove_prefix(std::min(word.size() + 1, text.size()));
  }
  return usable;
}

}  // namespace onvifclient
