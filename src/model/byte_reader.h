// The model reads outside bytes through the one bounds-checked reader (platform/sys/byte_reader.h).
#pragma once

#include "platform/sys/byte_reader.h"

namespace model {

using sys::ByteReader;

}  // namespace model
