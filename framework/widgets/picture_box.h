#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QWidget>

#include "framework/picture/picture_source.h"
#include "framework/widgets/paint_layer.h"

namespace rotafor {

// Shows a picture: picture data (the byte content of an image file) or a picture file, which
// is read only to be decoded and when its bytes are asked for. Paints nothing where there is
// no picture and no background colour, so its parent shows through. May hold child widgets.
class PictureBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QByteArray picture READ picture WRITE setPicture)
    Q_PROPERTY(int displayMode READ displayMode WRITE setDisplayMode)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(int borderStyle READ borderStyle WRITE setBorderStyle)

public:
    // Display modes: 0 at the top-left corner in its own size; 1 stretched over the box;
    // 2 centred, shrunk keeping its aspect ratio when larger than the box; 3 (resize the box
    // to the picture) draws like 0, the box keeps its size.
    static constexpr int kTopLeft = 0;
    static constexpr int kStretch = 1;
    static constexpr int kCentreShrink = 2;
    static constexpr int kFitBox = 3;

    explicit PictureBox(QWidget* parent = nullptr);

    // Empty data clears the picture.
    void setPicture(const QByteArray& bytes);
    void setPicture(const PictureSource& source);
    // The picture's bytes; a picture file is read for them now.
    QByteArray picture() const { return m_picture.bytes(); }
    const PictureSource& pictureSource() const { return m_picture; }

    void setDisplayMode(int mode);
    int displayMode() const { return m_displayMode; }

    // An invalid colour (the default) paints no background.
    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return m_backgroundColor; }

    // See borderWidth() for the styles.
    void setBorderStyle(int style);
    int borderStyle() const { return m_borderStyle; }

    // An outline the picture and background are painted inside, with an antialiased edge and
    // nothing outside, so the parent shows through there. Empty (the default): the whole box.
    void setOutline(const QPainterPath& outline);
    const QPainterPath& outline() const { return m_outline; }

    // The outlined picture is painted from a layer (see PaintLayer).
    const PaintLayer& outlineLayer() const { return m_outlineLayer; }

    // Pictures that are not decoded yet are decoded on a worker thread: the box stays empty
    // until the picture is ready. Off by default.
    void setDecodeInBackground(bool background);

signals:
    void pressed(Qt::MouseButton button, QPoint position);
    void released(Qt::MouseButton button, QPoint position);
    void doubleClicked(QPoint position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QRect pictureArea() const;
    void refreshShown();
    void pictureChanged();
    QImage cachedPicture(QSize size);
    void paintOutlined(QPainter& painter);

    PictureSource m_picture;
    int m_displayMode = kStretch;
    QColor m_backgroundColor;
    int m_borderStyle = 0;
    QPainterPath m_outline;
    PaintLayer m_outlineLayer;

    // The decoded picture as painted and where; refreshed when the picture, the mode or the
    // area changes.
    QImage m_shown;
    QRect m_shownRect;
    QRect m_shownForArea;
    bool m_shownValid = false;
    bool m_decodeInBackground = false;
    bool m_waitingForDecode = false;
};

}  // namespace rotafor
