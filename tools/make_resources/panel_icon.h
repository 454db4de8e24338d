#pragma once

#include <QImage>

namespace make_resources {

// The 16 × 16 settings gear in the corner of the other-settings panel.
QImage paintPanelIcon();

}  // namespace make_resources
