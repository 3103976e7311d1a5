#pragma once

#include "core/Page.h"

#include <QPainterPath>
#include <QPointer>
#include <QWidget>

namespace kestrum {

class Model;

// The one view that fills the notch panel: the intro glow, the collapsed notch or the expanded
// dashboard, on the dark ground with rounded bottom corners; it also takes dropped files.
class RootView : public QWidget {
    Q_OBJECT

public:
    enum class Face { intro, collapsed, onboarding, mini, full };
    static Face faceFor(bool introActive, bool expanded, Page page, bool mini);
    // Square top corners, rounded bottom corners.
    static QPainterPath shape(const QSizeF& size, double bottomRadius);
    static double bottomRadius(bool expanded) { return expanded ? 28.0 : 16.0; }

    explicit RootView(Model& model, QWidget* parent = nullptr);

    Face face() const { return m_face; }
    bool targeted() const { return m_targeted; }
    // The outline the window takes, for a mask where nothing composites transparency.
    QPainterPath currentShape() const;

Q_SIGNALS:
    void shapeChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void rebuild();
    void setTargeted(bool targeted);
    QWidget* buildFace(Face face);

    Model& m_model;
    Face m_face = Face::collapsed;
    Page m_shownPage = Page::home;
    double m_shownNotchHeight = 0.0;
    bool m_built = false;
    bool m_targeted = false;
    QPointer<QWidget> m_content;
};

} // namespace kestrum
