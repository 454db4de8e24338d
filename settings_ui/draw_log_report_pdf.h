#pragma once

#include <system_error>
#include <vector>

#include <QString>

#include "records/draw_log.h"
#include "records/draw_log_summary.h"

namespace rotafor {

// The printed report of an event, an A4 PDF with its Chinese fonts embedded: the event, the
// time span of the draws, the summary per prize, every draw (designated results marked), the
// undos with their reasons, and lines for the signatures of the operator and a witness.
// `printedAt` is shown as the time the report was made.
std::error_code writeDrawLogReport(const QString& path, const std::vector<drawlog::Entry>& entries,
                                   const drawlog::Summary& summary, const QString& printedAt);

}  // namespace rotafor
