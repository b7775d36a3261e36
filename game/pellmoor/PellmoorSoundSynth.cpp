// The recipes of the city game's sounds. Time is t = i / 44100; a trailing gain
// is applied after the clip; delays are whole samples so onsets land exactly.

#include "game/pellmoor/PellmoorSoundSynth.h"

#include <algorithm>
#include <cmath>

namespace zorv::game {
namespace {

// Renders each sound by running a small per-sample formula over a fixed number of samples.
// SynthesizeSound picks the recipe, the recipe sets up its own noise, filters and sweeps, and
// Render calls the formula in sample order. That state lives only for one call, so a repeated call
// starts from the same seed and gives the same samples. The order and number of noise draws are
// part of a sound: one draw more or less shifts all the noise after it.
constexpr double kRate = kGameSoundRate;
constexpr double kTwoPi = 6.283185307179586476925;
constexpr double kPi = 3.141592653589793238463;

double S(double f, double t) { return std::sin(kTwoPi * f * t); }
// Falls to about 37% after 1/k seconds: k = 20 gets there in 50 ms.
double E(double k, double t) { return std::exp(-k * t); }
double Clip(double x) { return std::clamp(x, -1.0, 1.0); }
double Seconds(size_t i) { return static_cast<double>(i) / kRate; }

// One-pole low-pass of the noise, starting at 0.
struct LowPass {
    // Share of the gap to the input closed per sample. With k = 0.45 and a steady input of 1, y
    // goes 0.45, 0.6975 and so on. A small k also makes the noise much quieter, hence gains such
    // as 3.0 in the recipes.
    double k;
    double y = 0.0;
    double Step(double n) { return y += (n - y) * k; }
};

// A phase that advances by the instantaneous frequency before each sample is computed.
struct Sweep {
    // Summing the steps keeps the wave continuous while the frequency changes; multiplying a
    // changing frequency by t would bend the pitch wrongly.
    double phase = 0.0;
    double Step(double f) { return phase += kTwoPi * f / kRate; }
};

// The formula must be called once per sample in rising order, because filters, sweeps and noise
// advance on each call.
template <typename Sample>
SoundBuffer Render(size_t count, Sample sample) {
    SoundBuffer out(count);
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<float>(sample(i, Seconds(i)));
    return out;
}

// The time since a delay given in whole samples; negative before it.
double Since(size_t i, size_t delay) {
    // Both counts become double before subtracting, as size_t would wrap below zero. Since(0,
    // 5292) is -0.12 s.
    return (static_cast<double>(i) - static_cast<double>(delay)) / kRate;
}

// The guard is needed because the decay would grow without limit for negative time. The sine
// starts at 0, so the onset has no jump.
double Note(double tau, double f) {
    if (tau < 0.0) return 0.0;
    return (0.4 * S(2.0 * f, tau) + S(f, tau)) * std::exp(-3.0 * tau);
}

double Ping(double tau, double k, double f) { return tau < 0.0 ? 0.0 : std::exp(-k * tau) * S(f, tau); }

double Bell(double tau, double f) {
    if (tau < 0.0) return 0.0;
    return (0.5 * S(2.0 * f, tau) + S(f, tau) + 0.25 * S(3.0 * f, tau)) * std::exp(-8.0 * tau);
}

SoundBuffer CityAmbience() {
    SynthNoise noise(439041101u);
    LowPass y{0.015};
    // Two seconds, in which the 0.5, 1 and 50 Hz sines complete whole cycles, so the tones join up
    // when looped. The swell stays between 0.2 and 1.
    return Render(88200, [&](size_t, double t) {
        const double lp = y.Step(noise.Next());
        return Clip((0.25 * S(0.5, t) + 0.6 + 0.15 * S(1.0, t)) * (0.15 * S(50.0, t) + 3.0 * lp));
    });
}

SoundBuffer TrafficHum() {
    SynthNoise noise(1437217740u);
    LowPass y1{0.06}, y2{0.008};
    return Render(88200, [&](size_t, double t) {
        const double n = noise.Next();
        // Both filters take the same draw: y1 keeps more of the hiss, y2 just the rumble.
        const double a = y1.Step(n), b = y2.Step(n);
        return Clip((0.2 * S(0.5, t) + 0.7 + 0.1 * S(1.5, t)) * (0.12 * S(90.0, t) + 0.5 * a + 3.5 * b));
    });
}

SoundBuffer EngineLoop() {
    // 0.1 s holds 6 whole cycles of 60 Hz, and its harmonics fit too. The weights 1/k add up to
    // about 2.72, so the peak stays below 0.87 and the clip never acts.
    return Render(4410, [](size_t, double t) {
        double sum = 0.0;
        for (int k = 1; k <= 8; ++k) sum += S(60.0 * k, t) / k;
        return Clip(0.32 * sum);
    });
}

SoundBuffer TyreScreech() {
    SynthNoise noise(2654435769u);
    return Render(4410, [&](size_t, double t) {
        return Clip((0.5 * S(1800.0, t) + S(1200.0, t)) * 0.28 + 0.18 * noise.Next());
    });
}

SoundBuffer CarDoor() {
    SynthNoise noise(3489816301u);
    return Render(9702, [&](size_t, double t) {
        const double n = noise.Next();
        const double tau = t - 0.045;
        double click = 0.0;
        // The second draw happens only once the click has begun. 0.045 s is 1984.5 samples, so
        // sample 1985 is the first to draw twice.
        if (tau >= 0.0) {
            const double m = noise.Next();
            click = 0.25 * std::exp(-90.0 * tau) * S(2200.0, tau) + 0.5 * std::exp(-150.0 * tau) * m;
        }
        return Clip(0.6 * E(22.0, t) * S(70.0, t) + 0.3 * E(45.0, t) * n + click) * 0.7;
    });
}

SoundBuffer CrowdMurmur() {
    SynthNoise noise(610839776u);
    LowPass y{0.05};
    return Render(22050, [&](size_t, double t) {
        const double lp = y.Step(noise.Next());
        const double voices = (0.5 * S(200.0, t) + 0.35 * S(300.0, t) + 0.25 * S(460.0, t)) * 0.35;
        return Clip((voices + 0.8 * lp) * (0.3 * S(4.0, t) + 0.7)) * 0.5;
    });
}

SoundBuffer Scream() {
    SynthNoise noise(3203338804u);
    Sweep sweep;
    return Render(15435, [&](size_t, double t) {
        // Half a sine over the 0.35 s buffer shapes both loudness and pitch: about 320 Hz at the
        // ends and 580 Hz in the middle, plus a 30 Hz wobble.
        const double c = std::sin(kPi * t / 0.35);
        const double phi = sweep.Step(320.0 + 260.0 * c + 30.0 * S(12.0, t));
        const double n = noise.Next();
        return Clip((0.2 * std::sin(2.0 * phi) + 0.6 * std::sin(phi)) * c + 0.1 * n * c) * 0.85;
    });
}

SoundBuffer Footstep() {
    SynthNoise noise(1898154684u);
    return Render(3969, [&](size_t, double t) {
        return Clip(0.5 * S(90.0, t) * E(35.0, t) + 0.4 * E(60.0, t) * noise.Next()) * 0.7;
    });
}

SoundBuffer Jump() {
    SynthNoise noise(1152022527u);
    Sweep sweep;
    return Render(8820, [&](size_t, double t) {
        const double c = std::sin(kPi * t / 0.2);
        // Rises in a straight line from 200 to 600 Hz over 0.2 s.
        const double phi = sweep.Step(200.0 + 400.0 * t / 0.2);
        return Clip(c * (0.3 * std::sin(phi) + 0.5 * noise.Next())) * 0.55;
    });
}

SoundBuffer Siren() {
    Sweep sweep;
    return Render(44100, [&](size_t, double t) {
        // Swings between 450 and 950 Hz twice a second. The swings cancel out over the buffer,
        // leaving 700 whole cycles, so the loop closes without a phase jump.
        const double phi = sweep.Step(700.0 + 250.0 * S(2.0, t));
        return Clip(0.3 * std::sin(2.0 * phi) + std::sin(phi)) * 0.5;
    });
}

SoundBuffer Chime() {
    // The 392 Hz note sounds first; 294 Hz joins after 15435 samples, 0.35 s.
    return Render(35280, [](size_t i, double t) { return Clip(0.4 * (Note(Since(i, 15435), 294.0) + Note(t, 392.0))); });
}

SoundBuffer Alert() {
    return Render(13230, [](size_t i, double t) {
        return Clip(0.5 * (Ping(Since(i, 5292), 18.0, 990.0) + Ping(t, 18.0, 660.0)));
    });
}

SoundBuffer Heartbeat() {
    return Render(17640, [](size_t i, double t) {
        // The second beat comes 0.13 s after the first, higher and at 0.8 of its strength.
        return Clip(0.8 * (0.8 * Ping(Since(i, 5733), 25.0, 75.0) + Ping(t, 25.0, 60.0)));
    });
}

SoundBuffer Rain() {
    SynthNoise noise(2440154717u);
    LowPass y{0.45};
    return Render(88200, [&](size_t, double t) {
        const double lp = y.Step(noise.Next());
        return Clip((0.15 * S(3.0, t) + 0.85) * 0.75 * lp);
    });
}

SoundBuffer Thunder() {
    SynthNoise noise(2081423077u);
    LowPass y{0.01};
    return Render(79380, [&](size_t i, double t) {
        const double n = noise.Next();
        const double lp = y.Step(n);
        // A second crack from 0.3 s on. It reuses n, so it does not disturb the noise sequence.
        const double tail = i >= 13230 ? 0.3 * std::exp(-6.0 * Since(i, 13230)) * n : 0.0;
        return Clip(3.0 * E(1.2, t) * lp + 0.5 * E(8.0, t) * n + 0.4 * E(2.0, t) * S(45.0, t) + tail) * 0.8;
    });
}

SoundBuffer Snow() {
    SynthNoise noise(1352781465u);
    LowPass y{0.03};
    return Render(88200, [&](size_t, double t) {
        const double lp = y.Step(noise.Next());
        return Clip((S(120.0, t) * (0.06 * S(0.5, t) + 0.06) + 2.4 * lp) * (0.35 * S(0.5, t) + 0.65));
    });
}

SoundBuffer Wind() {
    SynthNoise noise(4033617386u);
    LowPass y{0.006};
    return Render(88200, [&](size_t, double t) {
        const double lp = y.Step(noise.Next());
        return Clip((0.1 * S(40.0, t) + 3.0 * lp) * (0.3 * S(0.5, t) + 0.7));
    });
}

// bass, pad and arpeggio are mix levels, not frequencies.
struct RadioStation {
    double chords[4][3];  // root, third, fifth
    double step;          // arpeggio step, seconds
    double bass, pad, arpeggio;
    bool sparkle;
};

constexpr RadioStation kStations[3] = {
    {{{220.0, 261.63, 329.63}, {174.61, 220.0, 261.63}, {261.63, 329.63, 392.0}, {196.0, 246.94, 293.66}},
     0.25, 0.5, 0.1, 0.18, false},
    {{{164.81, 196.0, 246.94}, {130.81, 164.81, 196.0}, {196.0, 246.94, 293.66}, {146.83, 185.0, 220.0}},
     0.125, 0.6, 0.07, 0.2, true},
    {{{146.83, 174.61, 220.0}, {196.0, 246.94, 293.66}, {130.81, 164.81, 196.0}, {220.0, 261.63, 329.63}},
     0.5, 0.4, 0.16, 0.1, false},
};

SoundBuffer Radio(const RadioStation& st) {
    // Arpeggio steps in one second: 4, 8 and 2 for the three stations. The lower limit of 1 keeps
    // the modulo below from dividing by zero if a step were longer than a second.
    const auto steps = static_cast<int64_t>(std::max(std::floor(1.0 / st.step), 1.0));
    // Four seconds, one for each chord.
    return Render(176400, [&](size_t, double t) {
        const double whole = std::floor(t);
        const double* chord = st.chords[static_cast<int64_t>(whole) % 4];
        const double root = chord[0], third = chord[1], fifth = chord[2];
        const double g = t - whole;
        // The bass note is struck again every half second: at t = 1.75, g is 0.75 and h is 0.25.
        const double h = g >= 0.5 ? g - 0.5 : g;
        const double bass =
            0.3 * std::sin(kTwoPi * root * h) * std::exp(-6.0 * h) + std::sin(kTwoPi * (root / 2.0) * h) * std::exp(-6.0 * h);
        const double pad =
            (std::sin(kTwoPi * third * g) + std::sin(kTwoPi * root * g) + std::sin(kTwoPi * fifth * g)) * std::exp(-1.5 * g);
        const double slot = std::floor(g / st.step);
        // Cycles root, third, fifth, third. With a step of 0.125 and g = 0.7, slot is 5 and step
        // is 1, so the third plays, 0.075 s into its note. A step of 0.5 only reaches root and
        // third.
        const int64_t step = (static_cast<int64_t>(slot) % steps) % 4;
        const double o = step == 0 ? root : step == 2 ? fifth : third;
        const double u = g - slot * st.step;
        const double arp = std::sin(kTwoPi * 2.0 * o * u) * std::exp(-10.0 * u) +
                           (st.sparkle ? 0.4 * std::sin(kTwoPi * 4.0 * o * u) * std::exp(-12.0 * u) : 0.0);
        return Clip(0.5 * (st.arpeggio * arp + st.pad * pad + st.bass * bass));
    });
}

SoundBuffer Gunshot() {
    SynthNoise noise(0xA5A5C3C3u);
    Sweep sweep;
    return Render(7938, [&](size_t, double t) {
        // Drops from 150 Hz towards 60 Hz for the thump under the noise.
        const double phi = sweep.Step(60.0 + 90.0 * E(30.0, t));
        const double n = noise.Next();
        return 0.9 * Clip(0.85 * E(45.0, t) * n + 0.4 * E(24.0, t) * std::sin(phi));
    });
}

SoundBuffer CarCrash() {
    SynthNoise noise(0x13571357u);
    Sweep sweep;
    return Render(9702, [&](size_t, double t) {
        const double phi = sweep.Step(50.0 + 45.0 * E(14.0, t));
        const double n = noise.Next();
        return 0.9 * Clip(0.5 * E(20.0, t) * n + 0.6 * E(11.0, t) * std::sin(phi));
    });
}

SoundBuffer BulletImpact() {
    SynthNoise noise(0xC0FFEE11u);
    return Render(5292, [&](size_t, double t) {
        const double n = noise.Next();
        return 0.8 * Clip(0.3 * S(3700.0, t) * E(48.0, t) + 0.5 * S(2500.0, t) * E(35.0, t) + 0.6 * E(120.0, t) * n);
    });
}

SoundBuffer WeaponSwitch() {
    SynthNoise noise(0x5151AABBu);
    // No number is drawn before a click starts; the delayed click draws first.
    const auto click = [&](double tau) {
        if (tau < 0.0) return 0.0;
        const double n = noise.Next();
        return 0.3 * S(180.0, tau) * std::exp(-45.0 * tau) + 0.7 * std::exp(-90.0 * tau) * n;
    };
    return Render(6615, [&](size_t i, double t) {
        // Separate statements fix the draw order, which C++ leaves open for the operands of a sum.
        // From sample 2646 on, each sample draws twice.
        const double late = click(Since(i, 2646));
        const double early = click(t);
        return 0.8 * Clip(late + early);
    });
}

SoundBuffer Explosion() {
    SynthNoise noise(0x01234567u);
    Sweep sweep;
    return Render(30870, [&](size_t, double t) {
        // Two draws per sample keep the short crack (p) independent of the long rumble (q).
        const double p = noise.Next();
        const double q = noise.Next();
        const double phi = sweep.Step(30.0 + 55.0 * E(3.5, t));
        return 0.9 * Clip(0.35 * E(3.0, t) * q + 0.7 * E(28.0, t) * p + 0.85 * E(6.0, t) * std::sin(phi));
    });
}

SoundBuffer PickupChime() {
    return Render(22050, [](size_t i, double t) { return Clip(0.4 * (Bell(t, 880.0) + Bell(Since(i, 5292), 1320.0))); });
}

}  // namespace

SoundBuffer SynthesizeSound(GameSound sound) {
    switch (sound) {
        case GameSound::CityAmbience: return CityAmbience();
        case GameSound::TrafficHum: return TrafficHum();
        case GameSound::EngineLoop: return EngineLoop();
        case GameSound::TyreScreech: return TyreScreech();
        case GameSound::CarDoor: return CarDoor();
        case GameSound::CrowdMurmur: return CrowdMurmur();
        case GameSound::Scream: return Scream();
        case GameSound::Footstep: return Footstep();
        case GameSound::Jump: return Jump();
        case GameSound::Siren: return Siren();
        case GameSound::Chime: return Chime();
        case GameSound::Alert: return Alert();
        case GameSound::Heartbeat: return Heartbeat();
        case GameSound::Rain: return Rain();
        case GameSound::Thunder: return Thunder();
        case GameSound::Snow: return Snow();
        case GameSound::Wind: return Wind();
        case GameSound::RadioWave: return Radio(kStations[0]);
        case GameSound::RadioRock: return Radio(kStations[1]);
        case GameSound::RadioJazz: return Radio(kStations[2]);
        case GameSound::Gunshot: return Gunshot();
        case GameSound::CarCrash: return CarCrash();
        case GameSound::BulletImpact: return BulletImpact();
        case GameSound::WeaponSwitch: return WeaponSwitch();
        case GameSound::Explosion: return Explosion();
        case GameSound::PickupChime: return PickupChime();
        case GameSound::Count: break;
    }
    // Count or an unknown value yields an empty buffer, which SoundBank treats as not yet filled.
    return {};
}

}  // namespace zorv::game
