#pragma once

// ONVIF_API marks what the library exports. ONVIF_CALL is the calling convention of its plain
// functions, and ONVIF_CALLBACK that of the functions that a host hands to it.
#if defined(_WIN32)
#if defined(ONVIFCLIENT_BUILDING)
#define ONVIF_API __declspec(dllexport)
#else
#define ONVIF_API __declspec(dllimport)
#endif
#define ONVIF_CALL __cdecl
#define ONVIF_CALLBACK __stdcall
#else
#define ONVIF_API __attribute__((visibility("default")))
#define ONVIF_CALL
#define ONVIF_CALLBACK
#endif
