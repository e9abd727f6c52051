/*
 * Loads named PNG images from a resource folder, preferring an @2x file at scale 2, and keeps each
 * result in a process-wide cache keyed by folder and name. It also decodes images from bytes and
 * derives new images through cap insets, mirroring and compositing. Loaded, decoded and composited
 * pixels all pass through fromQImage, which stores them premultiplied and fixes the scale. Drawing
 * either scales the whole bitmap into the rectangle or, for a resizable image, cuts it into nine
 * parts whose corners keep their point size.
 */
#include "platform/graphics/Image.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <map>

#include "platform/foundation/Bundle.h"

namespace {

// An empty value means no override, so resourceDirectory() falls back to the bundle's images
// folder.
std::string& resourceDirectoryOverride() {
    static std::string dir;
    return dir;
}

// Loaded images stay for the life of the process, like the platform's named-image cache.
std::map<std::string, Image>& namedCache() {
    static std::map<std::string, Image> cache;
    return cache;
}

// A file that is missing or fails to decode gives an empty image rather than an error.
Image load(const QString& path, double scale) {
    QImage pixels(path);
    if (pixels.isNull()) {
        return {};
    }
    return Image::fromQImage(pixels, scale);
}

}  // namespace

// Clears the named-image cache, so images are read from disk again when next asked for.
void Image::setResourceDirectory(const std::string& path) {
    resourceDirectoryOverride() = path;
    namedCache().clear();
}

std::string Image::resourceDirectory() {
    if (!resourceDirectoryOverride().empty()) {
        return resourceDirectoryOverride();
    }
    return Bundle::resourcePath() + "/images";
}

Image Image::named(const std::string& name) {
    if (name.empty()) {
        return {};
    }
    std::string folder = resourceDirectory();
    std::string key = folder + "/" + name;
    auto cached = namedCache().find(key);
    if (cached != namedCache().end()) {
        return cached->second;
    }
    QString dir = QString::fromStdString(folder) + QLatin1Char('/');
    QString base = QString::fromStdString(name);
    // A .png suffix in any case is stripped, so "icon" and "icon.PNG" look for the same files,
    // though their cache keys differ.
    if (base.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
        base.chop(4);
    }
    Image image;
    if (QFileInfo::exists(dir + base + QLatin1String("@2x.png"))) {
        image = load(dir + base + QLatin1String("@2x.png"), 2);
    }
    // The 1x file is also tried when an @2x file exists but fails to decode.
    if (image.isEmpty()) {
        image = load(dir + base + QLatin1String(".png"), 1);
    }
    // The name keeps the form the caller gave, suffix included.
    image.m_name = name;
    namedCache()[key] = image;
    return image;
}

Image Image::fromData(const void* bytes, std::size_t length) {
    QImage pixels;
    // Null, empty or undecodable bytes give an empty image; decoded images are at scale 1.
    if (!bytes || length == 0 ||
        !pixels.loadFromData(static_cast<const uchar*>(bytes), static_cast<int>(length))) {
        return {};
    }
    return fromQImage(pixels);
}

Image Image::fromQImage(const QImage& pixels, double scale) {
    Image image;
    if (pixels.isNull()) {
        return image;
    }
    image.m_pixels =
        std::make_shared<const QImage>(pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // A scale of zero or below is taken as 1, so size() never divides by zero.
    image.m_scale = scale > 0 ? scale : 1;
    return image;
}

Image Image::drawnOver(const Image& top, const Image& bottom, double scale) {
    // The bitmap is bottom's point size times scale, rounded: a 10.4 by 20 point bottom at scale 2
    // gives 21 by 40 pixels.
    const Size size = bottom.size();
    QImage pixels(static_cast<int>(std::lround(size.width * scale)),
                  static_cast<int>(std::lround(size.height * scale)),
                  QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::transparent);
    {
        // The painter's scope ends before fromQImage, so painting is finished when the pixels are
        // converted.
        QPainter painter(&pixels);
        painter.scale(scale, scale);
        bottom.draw(painter, {0, 0, size.width, size.height});
        top.draw(painter, {0, 0, top.size().width, top.size().height});
    }
    return fromQImage(pixels, scale);
}

Size Image::size() const {
    if (!m_pixels) {
        return {};
    }
    // Points are pixels over scale: a 40 by 20 pixel image at scale 2 is 20 by 10 points.
    return {m_pixels->width() / m_scale, m_pixels->height() / m_scale};
}

Image Image::resizable(const EdgeInsets& capInsets) const {
    Image copy = *this;
    copy.m_caps = capInsets;
    copy.m_resizable = true;
    return copy;
}

Image Image::stretchable(double leftCapWidth, double topCapHeight) const {
    Size s = size();
    // A left cap of 0 gives no right cap either; a 20-point-wide image with a left cap of 8 gets a
    // right cap of 20 - 8 - 1 = 11, leaving a one-point middle.
    double right = leftCapWidth > 0 ? std::max(0.0, s.width - leftCapWidth - 1) : 0;
    double bottom = topCapHeight > 0 ? std::max(0.0, s.height - topCapHeight - 1) : 0;
    return resizable({topCapHeight, leftCapWidth, bottom, right});
}

Image Image::mirrored() const {
    if (!m_pixels) {
        return *this;
    }
    Image copy = *this;
    copy.m_pixels = std::make_shared<const QImage>(m_pixels->mirrored(true, false));
    // Left and right caps swap with the pixels, so a resizable image still stretches the same
    // middle after the horizontal flip.
    copy.m_caps = {m_caps.top, m_caps.right, m_caps.bottom, m_caps.left};
    return copy;
}

void Image::draw(QPainter& painter, const Rect& rect) const {
    if (!m_pixels || rect.isEmpty()) {
        return;
    }
    const QImage& px = *m_pixels;
    if (!m_resizable) {
        painter.drawImage(QRectF(rect.x, rect.y, rect.width, rect.height), px);
        return;
    }
    // Nine parts: corners keep their size, edges stretch one way, the middle both ways.
    double s = m_scale;
    // Source bounds are in pixels (insets times scale), destination bounds in points; each
    // destination cap is limited to half the rect so opposite caps never overlap, e.g. a 30-point
    // cap in a 40-point-wide rect shrinks to 20.
    double srcX[4] = {0, m_caps.left * s, px.width() - m_caps.right * s, double(px.width())};
    double srcY[4] = {0, m_caps.top * s, px.height() - m_caps.bottom * s, double(px.height())};
    double left = std::min(m_caps.left, rect.width / 2);
    double right = std::min(m_caps.right, rect.width / 2);
    double top = std::min(m_caps.top, rect.height / 2);
    double bottom = std::min(m_caps.bottom, rect.height / 2);
    double dstX[4] = {rect.x, rect.x + left, rect.maxX() - right, rect.maxX()};
    double dstY[4] = {rect.y, rect.y + top, rect.maxY() - bottom, rect.maxY()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            QRectF src(srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]);
            QRectF dst(dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]);
            if (src.width() <= 0 || src.height() <= 0 || dst.width() <= 0 || dst.height() <= 0) {
                // A zero-width middle still stretches the one column that sits at the cap.
                if (dst.width() > 0 && dst.height() > 0 && (col == 1 || row == 1)) {
                    // The source is kept inside the bitmap and widened to at least one pixel, so a
                    // cap reaching the far edge still has a column or row to stretch.
                    src = QRectF(std::min(srcX[col], px.width() - 1.0),
                                 std::min(srcY[row], px.height() - 1.0), std::max(1.0, src.width()),
                                 std::max(1.0, src.height()));
                    painter.drawImage(dst, px, src);
                }
                continue;
            }
            painter.drawImage(dst, px, src);
        }
    }
}
