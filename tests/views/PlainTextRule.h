#pragma once

#include <QList>
#include <QString>

namespace olvarin::test {

// A Text or Label left in its default format renders anything that looks like
// markup as rich text: a transcript or a word holding "<b>x</b>" turns bold,
// and "<img src=…>" is fetched from the network. Views therefore show every
// text that is not a literal of their own with `textFormat: Text.PlainText`.
// This rule reads QML files and finds the places that do not:
//  - a Text or Label (or a component built on one) whose `text` is bound to
//    anything but a string literal, without a plain format;
//  - a component whose root is a Text or Label without a plain format, since
//    whoever uses it sets its text;
//  - a Text or Label exposed through a property alias without a plain format;
//  - a TextEdit or TextArea switched away from its plain default while its
//    text is not a literal.
class PlainTextRule {
public:
    struct Finding {
        QString file;
        int line = 0;
        int column = 0;
        QString message;

        // "file:line:column: message", the form editors jump to.
        QString toString() const;
    };

    // Adds a QML file; path is how findings name it. Files may use components
    // defined in one another.
    void addFile(const QString& path, const QString& source);
    // Every finding of every file added, in file order.
    QList<Finding> findings() const;

private:
    struct File {
        QString path;
        QString source;
    };
    QList<File> m_files;
};

} // namespace olvarin::test
