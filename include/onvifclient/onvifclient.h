// The whole public interface of onvifclient.
#pragma once

#include "onvifclient/api.h"
#include "onvifclient/device_scan.h"
#include "onvifclient/entry.h"
#include "onvifclient/h_list.h"
#include "onvifclient/h_mutex.h"
#include "onvifclient/h_string.h"
#include "onvifclient/h_system.h"
#include "onvifclient/h_thread.h"
#include "onvifclient/h_time.h"
