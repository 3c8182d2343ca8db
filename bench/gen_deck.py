#!/usr/bin/env python3
"""Writes large, realistic decks for the whole-program benchmark.

Usage: gen_deck.py KIND SIGNS OUTPUT [--seed N]

KIND is one of
  typical      problems of 50 signs each, no target base
  mixed        problems of 50 signs: 70 % without target, 25 % with a target
               base, 5 % that are missed (K = 0)
  adversarial  every sign takes a worst path: 1000 depth increases (K = 0),
               1000 target adjustments (area 0 with a target), or a depth of
               exactly 0 that never lets Newton's iteration settle
  increases, adjustments, newton
               one of those three paths only, to price each
Comment cards stand between problems, as engineers write them.
"""
import random
import sys


def soil_card(rng):
    angle = rng.choice([20.0, 25.0, 28.0, 30.0, 32.5, 35.0, 38.0])
    cohesion = rng.choice([0.0, 0.0, 0.0, 100.0, 250.0, 500.0])
    weight = rng.choice([100.0, 110.0, 115.0, 120.0, 125.0, 130.0])
    safety = rng.choice([1.5, 2.0, 2.0, 2.5, 3.0])
    return f"{angle:<7.1f}{cohesion:>9.1f}{weight:>8.1f}{safety:>6.2f}"


def sign_card(area, height, depth, intensity, k, target):
    return f"{area:>5.1f}{height:>7.2f}{depth:>7.2f}{intensity:>8.2f}{k:>6.1f}{target:>7.2f}"


def typical_sign(rng, target=0.0):
    return sign_card(rng.uniform(20, 300), rng.uniform(10, 40), rng.uniform(3, 9),
                     rng.uniform(20, 50), rng.choice([2.0, 2.5, 3.0, 3.5, 4.0]), target)


def mixed_sign(rng):
    roll = rng.random()
    if roll < 0.70:
        return typical_sign(rng)
    if roll < 0.95:
        return typical_sign(rng, rng.uniform(3, 30))
    return sign_card(rng.uniform(20, 300), 20.0, 5.0, 30.0, 0.0, 0.0)


def increases_sign(rng):
    return sign_card(100.0, 20.0, 5.0, 30.0, 0.0, 0.0)      # 1000 increases


def adjustments_sign(rng):
    return sign_card(0.0, 20.0, 5.0, 30.0, 3.0, 4.0)        # 1000 adjustments


def newton_sign(rng):
    return sign_card(100.0, 20.0, 0.0, 30.0, 3.0, 0.0)      # depth 0


def adversarial_sign(rng):
    return rng.choice([increases_sign, adjustments_sign, newton_sign])(rng)


def main():
    args = sys.argv[1:]
    seed = 1
    if "--seed" in args:
        i = args.index("--seed")
        seed = int(args[i + 1])
        del args[i:i + 2]
    kind, signs, output = args[0], int(args[1]), args[2]
    make = {"typical": typical_sign, "mixed": mixed_sign, "adversarial": adversarial_sign,
            "increases": increases_sign, "adjustments": adjustments_sign, "newton": newton_sign}[kind]
    rng = random.Random(seed)
    per_problem = 50
    with open(output, "w") as deck:
        problem = 0
        written = 0
        while written < signs:
            problem += 1
            deck.write(f"*K71{problem % 10000:04d}BENCHMARK {kind.upper()} PROBLEM {problem}\n")
            deck.write(soil_card(rng) + "\n")
            for _ in range(min(per_problem, signs - written)):
                deck.write(make(rng) + "\n")
                written += 1
            deck.write("99999\n")
            deck.write(f"C END OF PROBLEM {problem}\n")


if __name__ == "__main__":
    main()
