#pragma once

#include "voicetests/TestRecording.h"

#include <QString>
#include <optional>

namespace olvarin::takes {

// The two comparison models as the pages show them, in page order.
inline const QString smallModel = QStringLiteral("Qir 0.6B Q8");
inline const QString largeModel = QStringLiteral("Qir 1.7B Q8");

// "4.2 sec", and for a guided take its split, prompt id and review state:
// "4.2 sec · Test · reserved · everyday-my-v1-3 · Needs review".
QString metaLine(const TestRecording& take);

// "CER 7.5%" of a result's text against the take's reference; nullopt while
// a guided take is unreviewed, while the take has an unsaved draft, or when
// the reference counts no character.
std::optional<QString> cerBadge(const TestRecording& take, const QString& hypothesis, bool unsavedDraft);

// A stored prompt position held inside a pack of count prompts.
int clampedIndex(qint64 stored, int count);

// "Take 3" for the newest of three, with " · Reviewed" when confirmed.
QString takeLabel(int position, int count, bool reviewed);

// By prompt style: the picker's label, the speaking instruction, and the
// prompt text's accessibility hint.
QString styleLabel(const QString& style);
QString speakingInstruction(const QString& style);
QString promptHint(const QString& style);

// "7 · Everyday sentence · Reviewed".
QString promptRow(int position, const RecordingPrompt& prompt, bool reviewed);

// The explanation of a pack behind its info button.
QString packExplanation(bool training);
// "All 60 prompts reviewed. Your training recordings and exact transcripts
// are saved."
QString completionNotice(bool training, int count);

// A take's length, "4.2 sec", and a result's timing, "0.42 s", with ASCII
// digits.
QString durationLabel(double seconds);
QString timingLabel(double seconds);

} // namespace olvarin::takes
