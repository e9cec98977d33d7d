#pragma once

#include "onvifclient/soapStub.h"

namespace onvifclient {

// Makes soap_lookup_plugin(context, name) return `object`, which the context does not own. Unlike
// the context's `user` member, this can be asked of a context that may not be ours.
inline bool AttachToContext(soap& context, const char* name, void* object) {
  soap_plugin entry{nullptr, name, object, nullptr, [](soap*, soap_plugin*) {}};
  const auto fill = [](soap*, soap_plugin* plugin, void* source) {
    *plugin = *static_cast<soap_plugin*>(source);
    return SOAP_OK;
  };
  return soap_register_plugin_arg(&context, fill, &entry) == SOAP_OK;
}

}  // namespace onvifclient
