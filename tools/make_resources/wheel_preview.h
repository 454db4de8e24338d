#pragma once

#include <vector>

#include <QImage>
#include <QString>

namespace make_resources {

// The wheel as the stage shows it: the style picture stretched to 400 × 400
// and clipped to a circle on the red stage, the prize pictures at their ring
// places (cycled when fewer than eight) and the centre label.
QImage composeWheelPreview(const QImage& wheel, const std::vector<QImage>& prizes,
                           const QString& centreLabel);

}  // namespace make_resources
