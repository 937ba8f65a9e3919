#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QByteArrayView>

namespace olvarin {

// A text held as an edit of another text that it mostly repeats, as a raw
// transcript repeats its polished text but for a few words, capitals and
// punctuation marks. Both texts are in the same compact encoding
// (CompactText.h) and the edit works on its code units, so it gives back
// the target's units exactly, whatever they hold.
//
// The edit is a list of steps, each: the number of base units to copy, a
// byte with the number of base units to pass over (high four bits) and of
// literal units that follow (low four bits), 15 in either meaning 15 plus a
// number after the byte, then the literal units. Numbers are unsigned
// LEB128. After the last step the rest of the base is copied.

// Writes to edit the edit that makes target from base: their common start
// and end, and between them runs where both agree, found by looking a short
// way ahead after each difference, so the time is linear in their lengths.
// False, with edit unspecified, when it would take limit bytes or more.
// Both texts must have code units of the same size.
bool writeCompactEdit(QAnyStringView base, QAnyStringView target, qsizetype limit, QByteArray& edit);
// The size in bytes of the text that edit makes from base.
qsizetype editedSize(QAnyStringView base, QByteArrayView edit);
// Writes the text that edit makes from base at out, editedSize bytes.
void applyCompactEdit(QAnyStringView base, QByteArrayView edit, char* out);

} // namespace olvarin
