# Generates the SOAP bindings. Run in script mode with:
#   SCHEMA_DIR        the WSDL and schema files
#   GSOAP_DIR         the toolkit's data folder (import/, custom/)
#   WSDL2H, SOAPCPP2  the toolkit's generators
#   STAGE_DIR         scratch space for adjusted copies of the inputs
#   OUTPUT_DIR        where the generated sources go
cmake_minimum_required(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/operations.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/schemas.cmake")

# Replaces every match of `pattern` in the named variable. No match means that the input has
# changed under us, and stops the build.
function(rewrite variable pattern replacement)
  if(NOT "${${variable}}" MATCHES "${pattern}")
    message(FATAL_ERROR "${variable} no longer holds the pattern: ${pattern}")
  endif()
  string(REGEX REPLACE "${pattern}" "${replacement}" text "${${variable}}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# Removes the <wsdl:`element`> elements whose name does not match `wanted`.
function(prune variable element wanted)
  # These expressions cannot match lazily, so one byte stands in for the end tag.
  string(ASCII 1 end)
  string(REPLACE "</wsdl:${element}>" "${end}" text "${${variable}}")
  string(REGEX REPLACE "<wsdl:${element} (name=\"(${wanted})\")" "<wanted \\1" text "${text}")
  string(REGEX REPLACE "<wsdl:${element} [^${end}]*${end}" "" text "${text}")
  string(REPLACE "<wanted " "<wsdl:${element} " text "${text}")
  string(REPLACE "${end}" "</wsdl:${element}>" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${STAGE_DIR}"
    RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(failed)
    message(FATAL_ERROR "${ARGV0} failed:\n${output}")
  endif()
endfunction()

set(services devicemgmt.wsdl event.wsdl imaging.wsdl media.wsdl ptz.wsdl recording.wsdl search.wsdl)
set(calls "")
set(names "")
foreach(prefix IN LISTS bindings)
  list(APPEND names ${${prefix}_operations})
  list(TRANSFORM ${prefix}_operations PREPEND "__${prefix}__" OUTPUT_VARIABLE prefixed)
  list(APPEND calls ${prefixed})
endforeach()
list(JOIN names "|" names)

file(REMOVE_RECURSE "${STAGE_DIR}")
file(MAKE_DIRECTORY "${STAGE_DIR}" "${OUTPUT_DIR}")

# The schema files. Their imports are pointed at the staged copies, since wsdl2h would otherwise
# follow them to the network. Without the messages that we never send, it leaves out the types that
# only those use.
foreach(schema IN LISTS schemas)
  file(READ "${SCHEMA_DIR}/${schema}" text)
  string(REGEX REPLACE "ocation=\"[^\"]*/([^\"/]+\\.(xsd|wsdl))\"" "ocation=\"\\1\"" text "${text}")
  if(schema IN_LIST services)
    prune(text operation "${names}")
    prune(text message "(${names})(Request|Response|FaultResponse)")
  endif()
  file(WRITE "${STAGE_DIR}/${schema}" "${text}")
endforeach()

# The toolkit's headers, cut down to the two addressing versions, the UsernameToken and discovery.
foreach(header wsa wsa5 wsse wsdd10)
  file(READ "${GSOAP_DIR}/import/${header}.h" ${header})
endforeach()
rewrite(wsa "\nint SOAP_ENV__Fault[^;]*;" "")  # wsa5.h declares it too.
rewrite(wsa "\n//gsoap SOAP_ENV service[^\n]*" "")
rewrite(wsa "\n//gsoap wsa +schema namespace2:[^\n]*" "")
rewrite(wsa5 "\nstruct chan__ChannelInstanceType[^}]*};" "")
rewrite(wsa5 "\n[^\n]*(chan__ChannelInstance|gsoap chan)[^\n]*" "")
rewrite(wsse "\n#import \"(xenc|wsc|saml1|saml2)\\.h\"[^\n]*" "")
rewrite(wsse "\n[^\n]*(ds|xenc|wsc|saml1|saml2)__[^\n]*" "")
rewrite(wsdd10 "\n#import \"wsdx\\.h\"" "")
rewrite(wsdd10 "wsdd" "d")
foreach(header wsa wsa5 wsse wsdd10)
  file(WRITE "${STAGE_DIR}/${header}.h" "${${header}}")
endforeach()

run("${WSDL2H}" -c -O4 -L -Nbinding -t "${CMAKE_CURRENT_LIST_DIR}/typemap.dat"
  -o onvif.h ${services})

# Several bindings offer an operation of the same name; only the listed ones get a call.
file(READ "${STAGE_DIR}/onvif.h" onvif)
foreach(call IN LISTS calls)
  rewrite(onvif "\nint ${call}\\(" "\nwanted ${call}(")
endforeach()
rewrite(onvif "\nint __[A-Za-z0-9_]+\\([^;]*;" "")
rewrite(onvif "\nwanted " "\nint ")
rewrite(onvif "(/EventPortType/GetServiceCapabilities)Request" "\\1")
# An encoder setting that the caller leaves out is to be absent, not an empty element.
foreach(setting Resolution Multicast)
  rewrite(onvif "(\nstruct tt__VideoEncoderConfiguration\n[^}]* ${setting} +)1;" "\\10;")
endforeach()
# wsdl2h makes an optional binary member a value, which cannot be left out.
rewrite(onvif "(\n +(struct xsd__hexBinary|struct xsd__base64Binary|tt__Dot11PSK)) ( *[A-Za-z0-9_]+ +0;)"
  "\\1*\\3")
file(WRITE "${STAGE_DIR}/onvif.h" "${onvif}")

run("${SOAPCPP2}" -2 -c -C -L -w -x "-I.:${GSOAP_DIR}/import:${GSOAP_DIR}"
  -d "${OUTPUT_DIR}" onvif.h)

file(READ "${OUTPUT_DIR}/soapH.h" declarations)
file(READ "${OUTPUT_DIR}/soapC.c" serializers)

# We compile the output as C++, but the runtime looks these hooks up by their C names.
rewrite(declarations "\n(SOAP_FMAC3 [^\n]* soap_(mark|put|get|dup|del)element\\()"
  "\nextern \"C\" \\1")

# Qualified names grow as they are read, so they get a length limit, and a pattern by which the
# library's message guard checks the result.
set(unlimited "0, -1, NULL\\)")
set(limited "0, 1024, \"QName\")")
rewrite(declarations "(soap_s2QName\\([^\n]*, )${unlimited}" "\\1${limited}")
rewrite(serializers "(soap_s2QName\\([^\n]*, )${unlimited}" "\\1${limited}")
rewrite(serializers "(SOAP_TYPE__QName, 2, )${unlimited}" "\\1${limited}")

# Open content, and content that has no place, go through the readers in open_content.h.
rewrite(serializers "\n#include \"soapH.h\"" "\\0\n#include \"open_content.h\"")
rewrite(serializers "soap_inliteral\\(soap, \"-(any|mixed)\"," "onvifclient::ReadOpenContent(soap,")
rewrite(serializers "(soap_in__wsnt__NotificationMessageHolderType_Message\\(struct[^}]*)ReadOpen"
  "\\1ReadVerbatim")
rewrite(serializers "soap_ignore\\(" "onvifclient::SkipElement(")
rewrite(serializers "(\tif \\(soap->error == SOAP_NO_TAG)(\\)\n\t+break;\n\t+if \\(soap->error\\))"
  "\\1 && !onvifclient::SkipText(soap)\\2")

# The readers of a repeated element do not ask whether there was memory for its list and its array.
rewrite(serializers "(soap_blist_[A-Za-z0-9_]+ == NULL)\\)\n(\t+)(soap_blist_[A-Za-z0-9_]+ = soap_alloc_block\\(soap\\));"
  "\\1 && !(\\3))\n\\2return NULL;")
rewrite(serializers "\t(a->[^\n]*soap_save_block\\([^\n]*);" "\tif (!(\\1))\n\t\t\t\treturn NULL;")

# The runtime writes a fault's texts without asking whether there was memory for the fault. They
# then go to a spare pointer of the context, and are lost.
rewrite(serializers "\n#include \"soapH.h\""
  "\\0\n#define NO_FAULT_TEXT (soap->data[0] = NULL, (const char**)soap->data)")
rewrite(serializers "(\tif \\(soap->fault[^\n]* == NULL\\)\n\t+return )NULL;" "\\1NO_FAULT_TEXT;")
rewrite(serializers "return (\\(const char\\*\\*\\)\\(void\\*\\)&(soap->fault->[A-Za-z_]+)->__any);"
  "return \\2 ? \\1 : NO_FAULT_TEXT;")

file(WRITE "${OUTPUT_DIR}/soapH.h" "${declarations}")
file(WRITE "${OUTPUT_DIR}/soapC.c" "${serializers}")
