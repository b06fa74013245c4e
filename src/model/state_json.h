// The model as JSON, for the control socket's `state` answer: every field under its own name.
//
// Each function takes the locks its data needs, copies, and lets them go; none throws. Texts from
// the air go through JsonText, so any byte they hold is carried safely.
#pragma once

#include <nlohmann/json.hpp>

#include "gps/gps_state.h"
#include "link/board_link.h"
#include "model/ap_table.h"
#include "model/receiver_state.h"
#include "record/capture_log.h"

namespace model {

// The receiver state's fields by name, `selectedAp` with its `rateStats` among them.
nlohmann::json ReceiverStateToJson(const ReceiverState& state);

// The access point table's records in table order.
nlohmann::json ApTableToJson(ApTable& table);

// The authorized and unauthorized lists: their entries in order.
nlohmann::json AuthListToJson(const ReceiverState& state);
nlohmann::json UnauthListToJson(const ReceiverState& state);

// The GPS fields; {"present": false} alone when there is no GPS state.
nlohmann::json GpsToJson(const gps::GpsState* gps);

// The board link's counters: whether the port is open, the messages waiting, those refused by a
// full queue (droppedMessages) and those whose write to the port failed (portWriteFailures);
// without a link, the port closed and every count 0.
nlohmann::json LinkToJson(const boardlink::BoardLink* link);

// The capture log's buffer: the bytes waiting for the file (bufferedBytes) and the records lost
// to a full buffer since the start (droppedRecords); without a log, both 0.
nlohmann::json CaptureLogToJson(const record::CaptureLog* log);

// All of the above under the names of the `state` answer: receiver, apTable, authList,
// unauthList, gps, link, captureLog; each of the last three may be missing.
nlohmann::json ModelToJson(const ReceiverState& state, const gps::GpsState* gps, const boardlink::BoardLink* link,
                           const record::CaptureLog* log);

}  // namespace model
