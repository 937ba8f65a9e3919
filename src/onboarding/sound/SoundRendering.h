#pragma once

#include <QByteArray>

#include <span>

// The onboarding's sounds, synthesised as 16-bit mono PCM WAV images. Every
// renderer is deterministic: the same call gives the same bytes on every run.
namespace olvarin::onboarding::sound {

// The WAV image of the samples, scaled so that the loudest reaches `peak` of full scale.
QByteArray wave(std::span<const double> samples, int rate, double peak);

// A plucked string (Karplus–Strong) at `frequency`, 2.6 s at 44.1 kHz.
QByteArray pluck(double frequency);

// A bell of four inharmonic partials at `pitch`, 3.5 s at 44.1 kHz.
QByteArray bell(double pitch);

// Sixteen seconds of slowly filtered noise at 22.05 kHz whose end runs seamlessly into its start.
QByteArray airLoop();

// pluck() and bell() remembered per frequency for the life of the process; safe from any thread.
QByteArray cachedPluck(double frequency);
QByteArray cachedBell(double pitch);

} // namespace olvarin::onboarding::sound
