#include "onvifclient/h_system.h"

#include <limits>

#include "foundation/h_memory.h"

HLocale::~HLocale() = default;

HAssert::~HAssert() = default;

bool HMessageHandler::MessageProc(const HMessage& /*message*/) { return true; }

HPath::~HPath() = default;

bool HPath::IsValid() const { return !path.IsEmpty(); }

bool HPath::SetType(Type type) {
  this->type = type;
  return true;
}

HPath::Type HPath::GetType() const { return type; }

const HString& HPath::GetPath() const { return path; }

HLib::~HLib() = default;

bool HDirectory::GetDirectoryRoot(HPath& out) const {
  if (!out.IsValid()) return false;
  out = path;
  return true;
}

HPath HDirectory::GetPath() const { return path; }

HPath HFile::GetPath() const { return path; }

void HSystem::SetWriteRegistryFunc(RegistryFunc function) { writeRegistry = function; }

void HSystem::SetReadRegistryFunc(RegistryFunc function) { readRegistry = function; }

HNetInfo::NetAddressDomain HNetInfo::GetAddressDomain() const { return addressDomain; }

HNetInfo::NetProtocol HNetInfo::GetProtocol() const { return protocol; }

HNetInfo::NetCasting HNetInfo::GetCasting() const { return casting; }

HString& HNetInfo::GetAddress() { return address; }

int HNetInfo::GetPort() const { return port; }

HNetInfo& HNet::GetConnectionInfo() { return connectionInfo; }

HDynamicDataBuffer::HDynamicDataBuffer(unsigned size) {
  constexpr unsigned kMaxCapacity = std::numeric_limits<std::int32_t>::max();
  HAutoLock guard(&lock);
  if (size <= kMaxCapacity) data = HMalloc(size);
  if (data != nullptr) capacity = static_cast<std::int32_t>(size);
}

HDynamicDataBuffer::~HDynamicDataBuffer() { HFree(&data); }

unsigned HDynamicDataBuffer::GetDataReadSize() const { return dataReadSize; }

void HDynamicDataBuffer::SetDataReadSize(unsigned size) { dataReadSize = size; }

HPropertyNode* HPropertyList::GetRootNode() { return &root; }
