// Reading and filling the generated records, in which any pointer may be null.
#pragma once

namespace onvifclient {

// Follows a chain of pointer members, and returns null when any link is.
template <typename Record, typename Member, typename... Rest>
auto* Follow(Record* record, Member member, Rest... rest) {
  auto* next = record != nullptr ? record->*member : nullptr;
  if constexpr (sizeof...(rest) == 0) {
    return next;
  } else {
    return Follow(next, rest...);
  }
}

// Returns an element of a repeated member, or null.
template <typename Element>
Element* ElementAt(Element* array, int count, int index) {
  return array != nullptr && index >= 0 && index < count ? array + index : nullptr;
}

// The records have no const members, but a request is only ever read.
inline char* RequestText(const char* text) { return const_cast<char*>(text); }

}  // namespace onvifclient
