#pragma once

#include <QFont>
#include <QLabel>

// A label whose text is drawn in a smaller size when it is wider than the label, rather than cut:
// a count of a million entries must read as such in a place sized for a hundred thousand.
class FittingLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // The font the text is drawn in: the label's own, or the largest smaller size it fits in.
    QFont fittedFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
