// Small value and base classes that belong to the exported interface. The library itself uses none
// of them, and defines no values for their enumerations.
#pragma once

#include <cstdint>

#include "onvifclient/export.h"
#include "onvifclient/h_mutex.h"
#include "onvifclient/h_string.h"

class ONVIF_API HLocale {
 public:
  virtual ~HLocale();
};

class ONVIF_API HAssert {
 public:
  virtual ~HAssert();
};

class ONVIF_API HMessage {};

// Its destructor is not virtual: do not delete a handler through this class.
class ONVIF_API HMessageHandler {
 public:
  // The default returns true.
  virtual bool MessageProc(const HMessage& message);
};

class ONVIF_API HPath {
 public:
  enum Type : std::int32_t {};

  virtual ~HPath();

  // True when the path is not empty.
  bool IsValid() const;
  // Always true.
  bool SetType(Type type);
  Type GetType() const;
  const HString& GetPath() const;

 protected:
  Type type{};
  HString path;
};

class ONVIF_API HLib {
 public:
  virtual ~HLib();

 protected:
  HPath path;
  std::int32_t value = 0;
};

class ONVIF_API HDirectory {
 public:
  // Assigns the directory's path to `out`. False, with `out` unchanged, when `out` is empty.
  bool GetDirectoryRoot(HPath& out) const;
  HPath GetPath() const;

 protected:
  HPath path;
};

class ONVIF_API HFile {
 public:
  HPath GetPath() const;

 protected:
  HPath path;
};

class ONVIF_API HSystem {
 public:
  enum RegistryLevel : std::int32_t {};
  using RegistryFunc = bool(ONVIF_CALLBACK*)(RegistryLevel, const HString&, const HString&);

  void SetWriteRegistryFunc(RegistryFunc function);
  void SetReadRegistryFunc(RegistryFunc function);

 protected:
  RegistryFunc writeRegistry = nullptr;
  RegistryFunc readRegistry = nullptr;
};

class ONVIF_API HNetInfo {
 public:
  enum NetAddressDomain : std::int32_t {};
  enum NetProtocol : std::int32_t {};
  enum NetCasting : std::int32_t {};

  NetAddressDomain GetAddressDomain() const;
  NetProtocol GetProtocol() const;
  NetCasting GetCasting() const;
  HString& GetAddress();
  int GetPort() const;

 protected:
  NetAddressDomain addressDomain{};
  NetProtocol protocol{};
  NetCasting casting{};
  HString address;
  std::int32_t port = 0;
};

class ONVIF_API HNet {
 public:
  HNetInfo& GetConnectionInfo();

 protected:
  HNetInfo connectionInfo;
};

class ONVIF_API HDynamicDataBuffer {
 public:
  // When `size` bytes cannot be had, the buffer has no data and a capacity of 0.
  explicit HDynamicDataBuffer(unsigned size = 1024);
  ~HDynamicDataBuffer();

  unsigned GetDataReadSize() const;
  void SetDataReadSize(unsigned size);

 protected:
  std::int32_t capacity = 0;
  std::uint32_t dataReadSize = 0;
  void* data = nullptr;
  HMutex lock;
};

class ONVIF_API HPropertyNode {};

class ONVIF_API HPropertyList {
 public:
  HPropertyNode* GetRootNode();

 protected:
  HPropertyNode root;
};
