#pragma once

#include <QImage>
#include <QString>

namespace olvarin::test {

// Saves a picture of a view or of artwork for a person to look at, in
// $OLVARIN_RENDER_DIR or "renders" in the working folder, and returns its
// path. A picture that cannot be saved fails the test.
QString saveRender(const QImage& image, const QString& name);

} // namespace olvarin::test
