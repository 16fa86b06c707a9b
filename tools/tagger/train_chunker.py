#!/usr/bin/env python3
"""Trains the noun-phrase chunker: word and tag embeddings, a bidirectional
LSTM without biases and one linear output, on the training sentences as the
tagger tags them, against the noun-phrase labels of prepare.py.

Writes the vocabulary JSON and the network record (MessagePack) that the
engine builds in, and the parity sentences (words, tags, scores computed here)
that the engine's own forward pass is tested against.

    train_chunker.py WORK_DIR VOCAB.json RECORD.msgpack PARITY.json
"""
import json
import random
import struct
import sys

import torch
from torch import nn

SEED = 1234
EPOCHS = 6
BATCH = 64
WORD_DIM, TAG_DIM, HIDDEN = 6, 8, 14
MIN_COUNT = 2          # rarer words share the unknown word's row
UNK_RATE = 0.03        # words replaced by the unknown word while training
TAG_NAMES = ["ADJ", "ADP", "ADV", "AUX", "CCONJ", "DET", "INTJ", "NOUN",
             "NUM", "PART", "PRON", "PROPN", "PUNCT", "SCONJ", "SYM", "VERB"]


def read_tagged(path):
    sentences, cur = [], []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                if cur:
                    sentences.append(cur)
                cur = []
                continue
            w, t, l = line.split("\t")
            cur.append((w, None if t == "-" else TAG_NAMES.index(t), int(l)))
    if cur:
        sentences.append(cur)
    return sentences


def tag_id(tag):
    return 1 if tag is None else tag + 2


class Chunker(nn.Module):
    def __init__(self, vocab_size):
        super().__init__()
        self.words = nn.Embedding(vocab_size, WORD_DIM)
        self.tags = nn.Embedding(20, TAG_DIM)
        self.lstm = nn.LSTM(WORD_DIM + TAG_DIM, HIDDEN, bidirectional=True, bias=False, batch_first=True)
        self.out = nn.Linear(2 * HIDDEN, 1)
        self.dropout = nn.Dropout(0.3)

    def forward(self, word_ids, tag_ids, lengths):
        x = torch.cat([self.words(word_ids), self.tags(tag_ids)], dim=2)
        packed = nn.utils.rnn.pack_padded_sequence(x, lengths, batch_first=True, enforce_sorted=False)
        y, _ = self.lstm(packed)
        y, _ = nn.utils.rnn.pad_packed_sequence(y, batch_first=True)
        return self.out(self.dropout(y)).squeeze(2)


# --- MessagePack, only the forms the record uses ---
def pack(v, out):
    if v is None:
        out += b"\xc0"
    elif isinstance(v, bool):
        out += b"\xc3" if v else b"\xc2"
    elif isinstance(v, int):
        assert 0 <= v < 2**32
        out += bytes([v]) if v < 128 else b"\xce" + struct.pack(">I", v)
    elif isinstance(v, str):
        b = v.encode("utf-8")
        out += (bytes([0xA0 | len(b)]) if len(b) < 32 else b"\xd9" + bytes([len(b)])) + b
    elif isinstance(v, bytes):
        out += b"\xc6" + struct.pack(">I", len(v)) + v
    elif isinstance(v, list):
        out += (bytes([0x90 | len(v)]) if len(v) < 16 else b"\xdc" + struct.pack(">H", len(v)))
        for x in v:
            pack(x, out)
    elif isinstance(v, dict):
        assert len(v) < 16
        out += bytes([0x80 | len(v)])
        for k, x in v.items():
            pack(k, out)
            pack(x, out)
    else:
        raise TypeError(type(v))


class Params:
    def __init__(self):
        self.n = 0

    def param(self, tensor):
        """tensor in [in, out] orientation, row-major."""
        self.n += 1
        t = tensor.detach().to(torch.float32).contiguous()
        data = struct.pack("<%df" % t.numel(), *t.flatten().tolist())
        return {"id": "np%011d" % self.n, "param": {"bytes": data, "shape": list(t.shape), "dtype": "F32"}}


def record(model):
    p = Params()
    lstm = model.lstm
    H = HIDDEN

    def direction(suffix):
        w_ih = getattr(lstm, "weight_ih_l0" + suffix)
        w_hh = getattr(lstm, "weight_hh_l0" + suffix)
        gates = {}
        # torch keeps the gates in the order input, forget, cell, output.
        for name, k in (("input_gate", 0), ("forget_gate", 1), ("output_gate", 3), ("cell_gate", 2)):
            gates[name] = {
                "input_transform": {"weight": p.param(w_ih[k * H:(k + 1) * H].T), "bias": None},
                "hidden_transform": {"weight": p.param(w_hh[k * H:(k + 1) * H].T), "bias": None},
            }
        return {"input_gate": gates["input_gate"], "forget_gate": gates["forget_gate"],
                "output_gate": gates["output_gate"], "cell_gate": gates["cell_gate"], "d_hidden": None}

    item = {
        "embedding_words": {"weight": p.param(model.words.weight)},
        "embedding_upos": {"weight": p.param(model.tags.weight)},
        "lstm": {"forward": direction(""), "reverse": direction("_reverse"), "d_hidden": None},
        "linear_out": {"weight": p.param(model.out.weight.T), "bias": p.param(model.out.bias)},
        "dropout": None,
    }
    top = {
        "metadata": {"float": "f32", "int": "i32", "format": "tessarel-np-record msgpack full precision",
                     "version": "torch " + torch.__version__.split("+")[0], "settings": "full precision f32"},
        "item": item,
        "_b": [],
    }
    out = bytearray()
    pack(top, out)
    return bytes(out)


def ids_of(sentence, vocab):
    return ([vocab.get(w, 1) for w, _, _ in sentence], [tag_id(t) for _, t, _ in sentence])


def scores_of(model, sentence, vocab):
    w, t = ids_of(sentence, vocab)
    with torch.no_grad():
        return model(torch.tensor([w]), torch.tensor([t]), torch.tensor([len(w)]))[0].tolist()


def main():
    work, vocab_out, record_out, parity_out = sys.argv[1:5]
    random.seed(SEED)
    torch.manual_seed(SEED)
    torch.set_num_threads(3)
    train = read_tagged(work + "/train_tagged.tsv")
    heldout = read_tagged(work + "/heldout_tagged.tsv")

    counts = {}
    for s in train:
        for w, _, _ in s:
            counts[w] = counts.get(w, 0) + 1
    kept = sorted((w for w, n in counts.items() if n >= MIN_COUNT), key=lambda w: (-counts[w], w))
    # Id 0 is given to no word; the unknown word is 1, and so is the empty
    # string, which no tokenizer yields: the vocabulary then has exactly as
    # many entries as the embedding has rows.
    vocab = {"<UNK>": 1, "": 1}
    for k, w in enumerate(kept):
        vocab[w] = k + 2
    V = len(vocab)

    model = Chunker(V)
    optimiser = torch.optim.Adam(model.parameters(), lr=0.01)
    order = list(range(len(train)))
    for epoch in range(EPOCHS):
        random.shuffle(order)
        model.train()
        total = 0.0
        for b in range(0, len(order), BATCH):
            batch = [train[k] for k in order[b:b + BATCH]]
            n = max(len(s) for s in batch)
            W = torch.zeros(len(batch), n, dtype=torch.long)
            T = torch.zeros(len(batch), n, dtype=torch.long)
            Y = torch.zeros(len(batch), n)
            M = torch.zeros(len(batch), n)
            for r, s in enumerate(batch):
                w, t = ids_of(s, vocab)
                w = [1 if random.random() < UNK_RATE else x for x in w]
                W[r, :len(s)] = torch.tensor(w)
                T[r, :len(s)] = torch.tensor(t)
                Y[r, :len(s)] = torch.tensor([l for _, _, l in s], dtype=torch.float32)
                M[r, :len(s)] = 1
            lengths = torch.tensor([len(s) for s in batch])
            out = model(W, T, lengths)
            # Regression to 0/1 so that the engine's threshold of 0.5 on the
            # raw score is the natural decision.
            loss = (((out - Y[:, :out.shape[1]]) ** 2) * M[:, :out.shape[1]]).sum() / M.sum()
            optimiser.zero_grad()
            loss.backward()
            optimiser.step()
            total += loss.item()
        for g in optimiser.param_groups:
            g["lr"] *= 0.6
        model.eval()
        right = sum(int((x > 0.5) == bool(l)) for s in heldout for x, (_, _, l) in zip(scores_of(model, s, vocab), s))
        words = sum(len(s) for s in heldout)
        print(f"epoch {epoch + 1}: loss {total / (len(order) / BATCH):.4f}, held-out agreement {100 * right / words:.2f} %")

    model.eval()
    with open(vocab_out, "w", encoding="utf-8") as f:
        f.write(json.dumps(vocab, ensure_ascii=False, indent="\t") + "\n")
    with open(record_out, "wb") as f:
        f.write(record(model))
    parity = []
    for s in heldout[:50]:
        sc = scores_of(model, s, vocab)
        parity.append({"words": [w for w, _, _ in s], "tags": [None if t is None else TAG_NAMES[t] for _, t, _ in s],
                       "scores": sc, "flags": [x > 0.5 for x in sc]})
    with open(parity_out, "w", encoding="utf-8") as f:
        f.write(json.dumps(parity, ensure_ascii=False, indent="\t") + "\n")


if __name__ == "__main__":
    main()
