// Convenience: every declaration of the host contract. Include the single headers where you can.
#pragma once

#include "host_api/guid.h"
#include "host_api/host.h"
#include "host_api/identifiers.h"
#include "host_api/log.h"
#include "host_api/plugin_info.h"
#include "host_api/result.h"
#include "host_api/service_info.h"
#include "host_api/threading.h"
#include "host_api/unknown.h"
