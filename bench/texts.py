"""The texts the benchmark delivers: the same on every run, so that runs compare."""

import random

LINE_LENGTH = 70
_PRINTABLE_ASCII = [chr(code) for code in range(0x20, 0x7F)]
# Hiragana, katakana (full and half width), common kanji and punctuation: far more characters than the
# keyboard map has spare keys for, as in real Japanese text.
_JAPANESE = ("あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほ"
             "まみむめもやゆよらりるれろわをん"
             "がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽゃゅょっ"
             "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホ"
             "マミムメモヤユヨラリルレロワヲン"
             "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾞﾟｰ"
             "日本語入力変換文字列送信転送履歴編集終了開始停止表示環境動作設定窓画面記号漢字仮名"
             "、。「」・ー（）！？　")


def ascii_text(count=2000, seed=1):
    """count printable ASCII characters, every one of "+^%~(){}[]" among them, a line feed every LINE_LENGTH."""
    chooser = random.Random(seed)
    return "".join("\n" if index % LINE_LENGTH == LINE_LENGTH - 1 else chooser.choice(_PRINTABLE_ASCII)
                   for index in range(count))


def japanese_text(count=500, seed=2):
    """count Japanese characters, without line breaks."""
    chooser = random.Random(seed)
    return "".join(chooser.choice(_JAPANESE) for _ in range(count))

