"""One resumable run of gradient descent, from the labels alone or with a teacher."""

import copy
import math
import pathlib
import time

import numpy as np
import torch
from torch.nn import functional

from faces import AGES, UNLABELLED, plain_crops

AGE, GENDER = slice(0, 3), slice(3, 5)  # Of the five logits.
ADULT = AGES.index("adult")

LEARNING_RATE = 3e-3
WEIGHT_DECAY = 0.15
WARM_UP_STEPS = 200
AVERAGE_DECAY = 0.998
REPORT_STEPS = 1000
MIXING = 0.2  # Both parameters of the beta distribution from which the share of a second crop is drawn.
TEACHER_SHARE = 0.8
TEACHER_TEMPERATURE = 2.0
LOGIT_LIMIT = 4.5  # Well short of 8, where the library's logits wrap round.
# The weight of a gender label by age group, the last for an unknown age. A baby's can hardly be seen.
GENDER_WEIGHTS = torch.tensor([0.4, 0.8, 1.5, 1.0])

_HAS_BFLOAT16 = "avx512_bf16" in pathlib.Path("/proc/cpuinfo").read_text()


def _run(network, inputs):
    with torch.autocast("cpu", enabled=_HAS_BFLOAT16):
        return network(inputs)


def _label_loss(logits, ages, genders, age_shares):
    def entropy(logits, labels):
        return functional.cross_entropy(logits, labels, ignore_index=UNLABELLED, reduction="none", label_smoothing=0.02)

    # With the shares added here the network need not learn them: its own logits treat the three groups alike.
    age_loss = entropy(logits[:, AGE] + age_shares.log(), ages)
    return (age_loss + GENDER_WEIGHTS[ages] * entropy(logits[:, GENDER], genders)).mean()


def _teacher_loss(logits, taught):
    logits, taught = logits / TEACHER_TEMPERATURE, taught / TEACHER_TEMPERATURE
    losses = [
        functional.kl_div(logits[:, head].log_softmax(1), taught[:, head].softmax(1), reduction="batchmean")
        for head in (AGE, GENDER)
    ]
    return sum(losses) * TEACHER_TEMPERATURE**2


def _range_loss(logits):
    centred = torch.cat([logits[:, head] - logits[:, head].mean(1, keepdim=True) for head in (AGE, GENDER)], 1)
    return (centred.abs() - LOGIT_LIMIT).relu().square().sum(1).mean()


def _batch_loss(network, teacher, batch, age_shares, rng):
    inputs, ages, genders = batch
    share = float(rng.beta(MIXING, MIXING))
    inputs = torch.lerp(inputs, inputs.roll(1, 0), share)
    logits = _run(network, inputs)
    loss = (1 - share) * _label_loss(logits, ages, genders, age_shares)
    loss += share * _label_loss(logits, ages.roll(1), genders.roll(1), age_shares)
    if teacher is None:
        return loss
    with torch.no_grad():
        taught = _run(teacher, inputs)
    return (1 - TEACHER_SHARE) * loss + TEACHER_SHARE * _teacher_loss(logits, taught) + _range_loss(logits)


@torch.no_grad()
def _update_average(average, network, step):
    decay = min(AVERAGE_DECAY, step / (step + 10))
    for kept, current in zip(average.state_dict().values(), network.state_dict().values()):
        if kept.is_floating_point():
            kept.lerp_(current, 1 - decay)


class Validation:
    """Shows progress on faces that are never learnt from. Nothing is chosen by it."""

    def __init__(self, faces, align):
        self.inputs = plain_crops(faces, align)
        self._ages = torch.tensor([face.age for face in faces])
        self._genders = torch.tensor([face.gender for face in faces])

    @torch.no_grad()
    def describe(self, network):
        logits = torch.cat([network(inputs) for inputs in self.inputs.split(64)])
        adults = (self._ages == ADULT) & (self._genders != UNLABELLED)
        gender = (logits[adults, GENDER].argmax(1) == self._genders[adults]).float().mean()
        loss = functional.cross_entropy(logits[adults, GENDER], self._genders[adults])
        recalls = [(logits[self._ages == age, AGE].argmax(1) == age).float().mean() for age in range(len(AGES))]
        each = " ".join(f"{recall:.0%}" for recall in recalls)
        return f"adult gender {gender:.1%} (loss {loss:.3f}), age {np.mean(recalls):.1%} ({each})"


def learn(network, batches, steps, validation, checkpoint, teacher=None):
    """Trains `network`, going on from `checkpoint` if that exists. Returns the running average of its weights."""
    network = network.to(memory_format=torch.channels_last).train()
    average = copy.deepcopy(network).eval()
    optimiser = torch.optim.AdamW(
        [
            {"params": [tensor for tensor in network.parameters() if tensor.dim() > 1], "weight_decay": WEIGHT_DECAY},
            {"params": [tensor for tensor in network.parameters() if tensor.dim() == 1], "weight_decay": 0},
        ]
    )
    parts = {"network": network, "average": average, "optimiser": optimiser}
    first_step = 0
    if checkpoint.exists():
        saved = torch.load(checkpoint)
        first_step = saved["step"]
        for name, part in parts.items():
            part.load_state_dict(saved[name])

    age_shares = batches.age_shares()
    loader = torch.utils.data.DataLoader(batches, None, sampler=range(first_step, steps), num_workers=1)
    started, losses = time.monotonic(), []
    for step, batch in enumerate(loader, first_step + 1):
        torch.manual_seed(step)
        for group in optimiser.param_groups:
            group["lr"] = LEARNING_RATE * min(step / WARM_UP_STEPS, 1) * (1 + math.cos(math.pi * step / steps)) / 2
        loss = _batch_loss(network, teacher, batch, age_shares, np.random.default_rng(step))
        optimiser.zero_grad(set_to_none=True)
        loss.backward()
        optimiser.step()
        network.constrain()
        _update_average(average, network, step)
        losses.append(loss.item())

        if step % REPORT_STEPS == 0 or step == steps:
            unfinished = checkpoint.with_suffix(".part")
            torch.save({"step": step, **{name: part.state_dict() for name, part in parts.items()}}, unfinished)
            unfinished.replace(checkpoint)
            progress = f"{checkpoint.stem} {step}/{steps}, {time.monotonic() - started:.0f} s"
            print(f"{progress}: loss {np.mean(losses):.3f}; val {validation.describe(average)}", flush=True)
            losses.clear()
    return average
