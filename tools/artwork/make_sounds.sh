#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# make_sounds.sh OUTDIR: speaks and plays the executable's own sounds into
# OUTDIR as 142.wav (how-to prompt) and 149.wav ... 152.wav (wrong answer and
# the three right answers). espeak-ng and sox give the same bytes for the same
# input (-R keeps sox's dither repeatable), so the build is reproducible.
set -euo pipefail

out=${1:?usage: make_sounds.sh OUTDIR}
mkdir -p "$out"
for tool in espeak-ng sox; do
    command -v "$tool" >/dev/null || { echo "make_sounds.sh: $tool is not installed" >&2; exit 1; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# espeak-ng writes its WAV with -w: --stdout cannot seek back and leaves a
# placeholder size in the header.
say() { # voice rate pitch file text
    espeak-ng -v "$1" -s "$2" -p "$3" -w "$4" "$5"
}

# A short note at espeak's format (22050 Hz mono) so the pieces concatenate.
note() { # file seconds frequency [wave]
    sox -R -n -r 22050 -c 1 -b 16 "$1" synth "$2" "${4:-sine}" "$3" fade q 0.01 "$2" 0.06 vol 0.45
}

rest() { # file seconds
    sox -R -n -r 22050 -c 1 -b 16 "$1" trim 0 "$2"
}

# Joins the pieces and writes 8-bit stereo of exactly the given length (-V1:
# the trim ends the stream before the padding, which sox would warn about).
finish8() { # file seconds pieces...
    local file=$1 seconds=$2
    shift 2
    sox -V1 -R "$@" -r 22050 -b 8 -c 2 "$file" pad 0 5 trim 0 "$seconds"
}

# 142: the how-to prompt, Mandarin, 16-bit 48 kHz stereo, about 5.7 s.
say cmn-latn-pinyin 160 50 "$tmp/prompt.wav" "请根据读音在课本中选择正确的句子"
sox -V1 -R "$tmp/prompt.wav" -r 48000 -b 16 -c 2 "$out/142.wav" pad 0.2 5 trim 0 5.7

# 149: wrong answer, a falling "uh-oh" and "Try again!", about 3.0 s.
note "$tmp/uh.wav" 0.28 392 triangle
note "$tmp/oh.wav" 0.5 294 triangle
rest "$tmp/gap.wav" 0.15
say en-us 140 60 "$tmp/again.wav" "Try again!"
finish8 "$out/149.wav" 3.0 "$tmp/uh.wav" "$tmp/oh.wav" "$tmp/gap.wav" "$tmp/again.wav"

# 150 to 152: right answers, a rising chime and a word of praise.
note "$tmp/c.wav" 0.12 523
note "$tmp/e.wav" 0.12 659
note "$tmp/g.wav" 0.12 784
note "$tmp/c2.wav" 0.3 1047
note "$tmp/g2.wav" 0.16 784
note "$tmp/c3.wav" 0.5 1047
rest "$tmp/short.wav" 0.08

say en-us 140 75 "$tmp/good.wav" "Good!"
finish8 "$out/150.wav" 1.7 "$tmp/c.wav" "$tmp/e.wav" "$tmp/g.wav" "$tmp/short.wav" "$tmp/good.wav"

say en-us 140 75 "$tmp/great.wav" "Great!"
finish8 "$out/151.wav" 1.9 "$tmp/e.wav" "$tmp/g.wav" "$tmp/c2.wav" "$tmp/short.wav" "$tmp/great.wav"

say en-us 130 75 "$tmp/done.wav" "Well done! Very good!"
finish8 "$out/152.wav" 3.2 "$tmp/c.wav" "$tmp/e.wav" "$tmp/g.wav" "$tmp/g2.wav" "$tmp/c3.wav" \
    "$tmp/short.wav" "$tmp/done.wav"
