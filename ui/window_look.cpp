// SPDX-License-Identifier: MIT
#include "window_look.h"

#include <QLabel>
#include <QWidget>

namespace k7ui {

void GrowLabelsToText(QWidget& window) {
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->pixmap().isNull()) {
            continue;
        }
        label->setObjectName(QString());
        if (label->sizeHint().width() > label->width()) {
            label->resize(label->sizeHint().width(), label->height());
        }
    }
}

} // namespace k7ui
