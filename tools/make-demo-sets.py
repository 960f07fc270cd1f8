#!/usr/bin/env python3
"""Writes the demo's question sets and text documents in code page 932 with CR LF line ends.

A question is eight lines: question, answer, three choices, the number of the right choice
(0: any choice shows the answer), the question's attachment and the answer's attachment.
"""
from pathlib import Path

DEMO = Path(__file__).resolve().parent.parent / "demo"

ICHINEN = [
    ("「あ」のつぎの ひらがなは どれかな？", "い です。あいうえお！", "い", "う", "か", 1, "", "aiueo.doc"),
    ("りんごは いくつ あるかな？ えを みてね。", "りんごは 3こ です。", "2こ", "3こ", "4こ", 2, "ringo3.jpg", ""),
    ("1 + 2 は いくつ？", "1 + 2 = 3 です。", "2", "4", "3", 3, "", ""),
    ("「山」は なんと よむかな？", "やま です。", "かわ", "やま", "そら", 2, "", "yama.bmp"),
    ("いちばん おおきい かずは どれ？", "10 が いちばん おおきい です。", "10", "7", "9", 1, "", ""),
    ("すきな いろを ひとつ えらんでね。", "どれを えらんでも せいかい！ すきな いろが あるのは すてきだね。",
     "あか", "あお", "きいろ", 0, "", ""),
    ("5 − 2 は いくつ？", "5 − 2 = 3 です。", "3", "2", "7", 1, "", ""),
    ("ほしは いくつ あるかな？", "ほしは 5こ です。", "4こ", "6こ", "5こ", 3, "hoshi.bmp", ""),
    ("「木」が ふたつで なんという かんじ？", "「林」(はやし) です。", "森", "林", "休", 2, "", ""),
    ("どうぶつの なまえを よんでみよう。", "ぜんぶ よめたかな？", "いぬ", "ねこ", "うさぎ", 0, "doubutsu.doc", ""),
    ("4 + 4 は いくつ？", "4 + 4 = 8 です。", "8", "6", "9", 1, "", ""),
    ("「月」は なんと よむかな？", "つき です。", "ひ", "つき", "ほし", 2, "", ""),
]

KANJI1 = [
    ("「日」は なんと よむかな？", "ひ です。", "ひ", "つき", "き", 1, "", ""),
    ("「川」は なんと よむかな？", "かわ です。", "やま", "た", "かわ", 3, "", ""),
    ("「口」は なんと よむかな？", "くち です。", "め", "くち", "みみ", 2, "", ""),
    ("「手」は なんと よむかな？", "て です。", "て", "あし", "め", 1, "", ""),
    ("「花」は なんと よむかな？", "はな です。", "くさ", "はな", "き", 2, "", ""),
]

DOCUMENTS = {
    "aiueo.doc": ["あ い う え お", "か き く け こ", "さ し す せ そ", "た ち つ て と", "な に ぬ ね の"],
    "doubutsu.doc": ["いぬ ： わんわん", "ねこ ： にゃあ", "うさぎ ： ぴょんぴょん", "ぞう ： はなが ながい"],
}


def write_lines(name, lines):
    (DEMO / name).write_bytes("".join(line + "\r\n" for line in lines).encode("cp932"))


def write_set(name, title, questions):
    write_lines(name, [title] + [str(field) for question in questions for field in question])


write_set("ichinen.txt", "1ねんせいの おさらい", ICHINEN)
write_set("KANJI1.TXT", "かんじ れんしゅう 1", KANJI1)
for document, lines in DOCUMENTS.items():
    write_lines(document, lines)
