#pragma once

#include "PasteKeys.h"

namespace olvarin {

// Control-V through the XTest extension; held modifiers from XKB, other held
// keys from the server's key map.
class XTestPasteKeys final : public PasteKeys {
    Q_OBJECT
public:
    using PasteKeys::PasteKeys;

    Qt::KeyboardModifiers heldModifiers() override;
    bool otherKeyHeld() override;
    bool prepareChord() override;
    void post(PasteKey key, qint64 pid) override;

private:
    unsigned m_controlCode = 0;
    unsigned m_vCode = 0;
};

} // namespace olvarin
