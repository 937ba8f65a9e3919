import QtQuick
import Olvarin.Design

// The product name in the script of the interface language, one accessible
// element labelled with the name.
WordmarkText {
    id: wordmark

    followsLanguage: true
    Accessible.role: Accessible.StaticText
    Accessible.name: wordmark.productName
}
