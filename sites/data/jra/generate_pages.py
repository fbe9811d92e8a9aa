#!/usr/bin/env python3
"""Writes the generated pages of the stand-in JRA site (CP932, the markup of the real pages).

The real pages in this folder (jradb_*.html) come from the JRA site; the pages written here fill
in the rest of the chains of the sample race day 2026-03-22: the meeting pages of the odds and
result chains, the odds pages of the six combination bet types of 2回中山8日 11R, and the meeting
and race-card pages of the race-card chain. Run it from anywhere; it writes next to itself.
"""
import math
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))


def read(name):
    with open(os.path.join(HERE, name), 'rb') as f:
        return f.read().decode('cp932')


def write(name, text):
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(text.encode('cp932'))


TANPUKU = read('jradb_accessO_race_202603220611.html')
MEETING_D = read('jradb_accessD_meeting_nakayama_20260322.html')

# The runners of 11R as the real win/place page lists them.
HORSES = []
for m in re.finditer(r'<td class="num">(\d+)</td>\s*<td class="horse"><a[^>]*>([^<]*)</a></td>\s*'
                     r'<td class="odds_tan">(?:<strong[^>]*>)?([\d.]+)', TANPUKU):
    HORSES.append((int(m.group(1)), m.group(2), float(m.group(3))))
assert len(HORSES) == 16, len(HORSES)
NUMS = [h[0] for h in HORSES]
WIN = {h[0]: h[2] for h in HORSES}
WAKU = {n: (n + 1) // 2 for n in NUMS}  # 16 runners: two per bracket
P = {n: 1.0 / WIN[n] for n in NUMS}
S = sum(P.values())
P = {n: p / S for n, p in P.items()}


def fmt(x):
    x = max(1.0, x)
    return '%.1f' % x


def p_ordered(*seq):
    prob, left = 1.0, 1.0
    for n in seq:
        prob *= P[n] / left
        left -= P[n]
    return prob


def umaren(i, j):
    return 0.775 / (p_ordered(i, j) + p_ordered(j, i))


def umatan(i, j):
    return 0.75 / p_ordered(i, j)


def fuku3(i, j, k):
    s = sum(p_ordered(*t) for t in [(i, j, k), (i, k, j), (j, i, k), (j, k, i), (k, i, j), (k, j, i)])
    return 0.75 / s


def tan3(i, j, k):
    return 0.725 / p_ordered(i, j, k)


# --- odds pages: the real page's frame around generated tables ------------------------------
HEAD_END = TANPUKU.index('<div id="odds_list" class="mt25">') + len('<div id="odds_list" class="mt25">')
TAIL_START = TANPUKU.index('<div class="mt20" id="votes">')


def odds_page(title, body):
    head = TANPUKU[:HEAD_END].replace('単勝・複勝オッズ（馬番順）　JRA', title + '　JRA')
    return head + '\n' + body + '\n    </div>\n\n    ' + TANPUKU[TAIL_START:]


def wide_cell(i, j):
    base = umaren(i, j)
    return ('<span class="inner"><span class="min">%s</span><span class="cap">-</span>'
            '<span class="max">%s</span></span>' % (fmt(base / 3.2), fmt(base / 2.2)))


def pair_tables(cls, title, ordered, cell):
    out = ['      <ul class="%s_list">' % cls.split()[-1]]
    for i in NUMS:
        rows = []
        for j in NUMS:
            if not ordered and j <= i:
                continue
            odds = '' if j == i else cell(i, j)
            rows.append('            <tr>\n              <th scope="row" class="num">%d</th>\n'
                        '              <td class="odds">%s</td>\n            </tr>' % (j, odds))
        if not rows:
            continue
        out.append('        <li>\n          <table class="%s">\n            <caption>%d</caption>\n'
                   '            <tbody>\n%s\n            </tbody>\n          </table>\n        </li>'
                   % (cls, i, '\n'.join(rows)))
    out.append('      </ul>')
    return odds_page(title, '\n'.join(out))


def waku_page():
    out = ['      <ul class="waku_list">']
    for a in range(1, 9):
        rows = []
        for b in range(a, 9):
            ha = [n for n in NUMS if WAKU[n] == a]
            hb = [n for n in NUMS if WAKU[n] == b]
            pairs = [(x, y) for x in ha for y in hb if x != y]
            odds = fmt(0.775 / sum(p_ordered(x, y) for x, y in pairs)) if pairs else ''
            th = '<th scope="row" class="waku"><img src="/JRADB/img/waku/%d.png" alt="" />%d</th>' % (b, b) \
                if b == a else '<th scope="row" class="num">%d</th>' % b
            rows.append('            <tr>\n              %s\n              <td class="odds">%s</td>\n'
                        '            </tr>' % (th, odds))
        out.append('        <li>\n          <table class="basic narrow-xy waku">\n            <tbody>\n%s\n'
                   '            </tbody>\n          </table>\n        </li>' % '\n'.join(rows))
    out.append('      </ul>')
    return odds_page('枠連オッズ', '\n'.join(out))


def fuku3_page():
    out = ['      <ul class="fuku3_list">']
    for a, b in [(x, y) for x in NUMS for y in NUMS if x < y]:
        rows = ['            <tr>\n              <th scope="row" class="num">%d</th>\n'
                '              <td class="odds">%s</td>\n            </tr>' % (c, fmt(fuku3(a, b, c)))
                for c in NUMS if c > b]
        if not rows:
            continue
        out.append('        <li>\n          <table class="basic narrow-xy fuku3">\n            <caption>%d-%d</caption>\n'
                   '            <tbody>\n%s\n            </tbody>\n          </table>\n        </li>'
                   % (a, b, '\n'.join(rows)))
    out.append('      </ul>')
    return odds_page('3連複オッズ', '\n'.join(out))


def tan3_page():
    out = ['      <ul class="tan3_list">']
    for a in NUMS:
        for b in NUMS:
            if a == b:
                continue
            rows = []
            for c in NUMS:
                odds = '' if c in (a, b) else fmt(tan3(a, b, c))
                rows.append('            <tr>\n              <th scope="row" class="num">%d</th><td class="odds">%s</td><td class="vote"></td>\n'
                            '            </tr>' % (c, odds))
            out.append('        <li>\n          <div class="p_line">\n'
                       '            <div class="cell first"><span class="cap">1着</span><span class="num">%d</span></div>\n'
                       '            <div class="cell second"><span class="cap">2着</span><span class="num">%d</span></div>\n'
                       '          </div>\n'
                       '          <table class="basic narrow-xy tan3">\n            <tbody>\n%s\n'
                       '            </tbody>\n          </table>\n        </li>' % (a, b, '\n'.join(rows)))
    out.append('      </ul>')
    return odds_page('3連単オッズ', '\n'.join(out))


# --- meeting pages of the odds and result chains -------------------------------------------
RACE_KEY = '06202602080%d20260322'


def code(prefix, race, suffix=''):
    return '%s%s%02d20260322%s' % (prefix, '062026020' + '8', race, suffix)


def race_list_page(title, access, links):
    rows = []
    for r in range(1, 13):
        cells = ''.join('<td class="%s"><a href="#" class="btn-def btn-sm btn-narrow" onclick="return doAction(\'/JRADB/%s\', \'%s\');">%s</a></td>'
                        % (cls, access, c, text) for cls, c, text in links(r))
        rows.append('                <tr>\n                    <th scope="row" class="race_num"><img src="/JRADB/img/race_select/btn_race_num_g_s%d.png" alt="%dレース"></th>\n'
                    '                    %s\n                  </tr>' % (r, r, cells))
    body = ('<table class="basic mt20" id="race_list">\n  <caption class="h3"><div class="inner"><div class="main">'
            '<h2>2026年3月22日（日曜） 2回中山8日</h2></div></div></caption>\n  <tbody>\n%s\n  </tbody>\n</table>' % '\n'.join(rows))
    start = MEETING_D.index('<table class="basic mt20" id="race_list">')
    end = MEETING_D.index('</table>', start) + len('</table>')
    return MEETING_D[:start].replace('出馬表 レース選択', title) + body + MEETING_D[end:]


SUFFIX = ['43', 'F8', 'AD', '62', '17', 'CC', '81', '36', 'EB', 'E0', '95', '4A']
SDE = ['5C', '41', '1E', 'D3', '88', '7B', '30', 'E5', '2A', '9F', 'AE', '63']


REAL_11 = {'1': '95', '3': '9D', '4': '21', '5': 'A5', '6': '29', '7': '0F', '8': '31'}


def odds_links(r):
    kinds = [('tanpuku', '1', '単勝・複勝'), ('wakuren', '3', '枠連'), ('umaren', '4', '馬連'),
             ('wide', '5', 'ワイド'), ('umatan', '6', '馬単'), ('trio', '7', '3連複'), ('tierce', '8', '3連単')]
    out = []
    for cls, k, text in kinds:
        extra = 'Z99' if k == '7' else 'Z'
        suffix = REAL_11[k] if r == 11 else SUFFIX[r - 1]
        out.append((cls, 'pw15%souS30620260208%02d20260322%s/%s' % (k, r, extra, suffix), text))
    return out


def result_links(r):
    return [('result', 'pw01sde010620260208%02d20260322/%s' % (r, SDE[r - 1]), '結果')]


write('gen_accessO_meeting_nakayama_20260322.html', race_list_page('オッズ レース選択', 'accessO.html', odds_links))
write('gen_accessS_meeting_nakayama_20260322.html', race_list_page('レース結果 レース選択', 'accessS.html', result_links))
write('gen_accessO_waku_202603220611.html', waku_page())
write('gen_accessO_umaren_202603220611.html', pair_tables('basic narrow-xy umaren', '馬連オッズ', False, lambda i, j: fmt(umaren(i, j))))
write('gen_accessO_wide_202603220611.html', pair_tables('basic narrow-xy wide', 'ワイドオッズ', False, wide_cell))
write('gen_accessO_umatan_202603220611.html', pair_tables('basic narrow-xy umatan', '馬単オッズ', True, lambda i, j: fmt(umatan(i, j))))
write('gen_accessO_fuku3_202603220611.html', fuku3_page())
write('gen_accessO_tan3_202603220611.html', tan3_page())


# --- race-card chain: meeting pages of the other meetings and the race-card pages ----------
HEADING = '2026年3月22日（日曜） 2回中山8日'
ALL_CODE = 'pw01des01062026020820260322/94'
WEEKDAY = {'20260321': '土曜', '20260322': '日曜'}
JYO = {'06': '中山', '07': '中京', '09': '阪神'}
SELECT_D = read('jradb_accessD_select.html')
MEETINGS = re.findall(r"'(pw01drl\d\d(\d\d)(\d{4})(\d\d)(\d\d)(\d{8})/[0-9A-F]{2})'", SELECT_D)
RACE_NAMES = ['3歳未勝利', '3歳未勝利', '3歳未勝利', '障害4歳以上未勝利', '3歳1勝クラス', '3歳1勝クラス',
              '4歳以上1勝クラス', '4歳以上1勝クラス', '4歳以上2勝クラス', '4歳以上2勝クラス', '', '4歳以上2勝クラス']
UNIT = """<div class="syutsuba_unit mt30">
  <div class="race_title">
    <div class="inner">
      <div class="num"><div class="num_wrap"><div class="race_number"><img src="/JRADB/img/race_number_main/race_num_%d.png" alt="%dレース"></div></div></div>
      <div class="txt">
        <h2><span class="main"><span class="race_name">%s</span>%s</span></h2>
        <div class="type">
          <div class="cell category">4歳以上</div>
          <div class="cell class">オープン</div>
          <div class="cell rule">（国際）（特指）</div>
          <div class="cell weight">ハンデ</div>
          <div class="cell course"><span class="cap">コース：</span>1,200<span class="unit">メートル</span><span class="detail">（ダート・右）</span></div>
        </div>
      </div>
    </div>
  </div>
  <table class="basic narrow-xy striped mt10">
    <thead><tr><th class="waku">枠</th><th class="num">馬番</th><th class="horse">馬名</th><th class="age">性齢</th><th class="h_weight">馬体重</th><th class="weight">負担重量</th><th class="jockey">騎手名</th><th class="trainer">調教師名</th></tr></thead>
    <tbody>
%s
    </tbody>
  </table>
</div>"""


def card_horse_row(waku, num, name, age, h_weight, weight, jockey, trainer):
    waku_cell = ('<img src="/JRADB/img/waku/%d.png" alt="枠%d%s" />' % (waku, waku, '白黒赤青黄緑橙桃'[waku - 1])) if waku else '&nbsp;'
    return ('          <tr>\n            <td class="waku">%s</td>\n            <td class="num">%s</td>\n'
            '            <td class="horse"><div class="name_line"><div class="name"><a href="#">%s</a></div></div></td>\n'
            '            <td class="age">%s</td>\n            <td class="h_weight">%s</td>\n            <td class="weight">%s</td>\n'
            '            <td class="jockey"><a href="#">%s</a></td>\n            <td class="trainer"><a href="#">%s</a></td>\n'
            '          </tr>' % (waku_cell, num, name, age, h_weight, weight, jockey, trainer))


def race_card_page(heading, jyo):
    units = []
    for r in range(1, 13):
        if jyo == '06' and r == 11:
            name, grade = '千葉ステークス', ''
            rows = [card_horse_row(WAKU[h[0]], h[0], h[1], '牡5', '480(+2)', '57.0', '騎手%d' % h[0], '調教師%d' % h[0])
                    for h in HORSES]
        else:
            name = RACE_NAMES[r - 1] or 'スプリングステークス'
            grade = '' if RACE_NAMES[r - 1] else '<span class="grade_icon"><img src="/JRADB/img/icon_g2_ttl.gif" alt="GⅡ" /></span>'
            count = 8 + r % 7
            rows = [card_horse_row(min(8, (n + 1) // 2), n, 'カードホース%d%02d' % (r, n), '牝3', '450(0)', '55.0',
                                   '騎手%d' % n, '調教師%d' % n) for n in range(1, count + 1)]
        units.append(UNIT % (r, r, name, grade, '\n'.join(rows)))
    body = ('<div class="race_header"><div class="date_line"><div class="inner"><div class="cell date">%s</div></div></div></div>\n%s'
            % (heading, '\n'.join(units)))
    start = MEETING_D.index('<table class="basic mt20" id="race_list">')
    end = MEETING_D.index('<div class="change_list"')
    return MEETING_D[:start].replace('出馬表 レース選択', '出馬表') + body + '\n' + MEETING_D[end:]


ROUTES = [
    ('accessS.html', 'pw01sli00/AF', 'jradb_accessS_select.html'),
    ('accessS.html', 'pw01srl00062026020820260322/3F', 'gen_accessS_meeting_nakayama_20260322.html'),
    ('accessS.html', 'pw01sde0106202602081120260322/AE', 'jradb_accessS_race_202603220611.html'),
    ('accessO.html', 'pw15oli00/6D', 'jradb_accessO_select.html'),
    ('accessO.html', 'pw15orl00062026020820260322/FD', 'gen_accessO_meeting_nakayama_20260322.html'),
    ('accessO.html', 'pw151ouS306202602081120260322Z/95', 'jradb_accessO_race_202603220611.html'),
    ('accessO.html', 'pw153ouS306202602081120260322Z/9D', 'gen_accessO_waku_202603220611.html'),
    ('accessO.html', 'pw154ouS306202602081120260322Z/21', 'gen_accessO_umaren_202603220611.html'),
    ('accessO.html', 'pw155ouS306202602081120260322Z/A5', 'gen_accessO_wide_202603220611.html'),
    ('accessO.html', 'pw156ouS306202602081120260322Z/29', 'gen_accessO_umatan_202603220611.html'),
    ('accessO.html', 'pw157ouS306202602081120260322Z99/0F', 'gen_accessO_fuku3_202603220611.html'),
    ('accessO.html', 'pw158ouS306202602081120260322Z/31', 'gen_accessO_tan3_202603220611.html'),
    ('accessD.html', 'pw01dli00/F3', 'jradb_accessD_select.html'),
]

for code, jyo, year, kai, day, date in MEETINGS:
    heading = '%d年%d月%d日（%s） %d回%s%d日' % (int(date[:4]), int(date[4:6]), int(date[6:]), WEEKDAY[date],
                                          int(kai), JYO[jyo], int(day))
    all_code = 'pw01des01%s%s%s%s%s/%s' % (jyo, year, kai, day, date, code[-2:])
    tag = '%s%s%s%s' % (date, jyo, kai, day)
    meeting = 'jradb_accessD_meeting_nakayama_20260322.html'
    if code != 'pw01drl00062026020820260322/83':
        meeting = 'gen_accessD_meeting_%s.html' % tag
        write(meeting, MEETING_D.replace(HEADING, heading).replace(ALL_CODE, all_code))
    else:
        all_code = ALL_CODE
    write('gen_accessD_card_%s.html' % tag, race_card_page(heading, jyo))
    ROUTES.append(('accessD.html', code, meeting))
    ROUTES.append(('accessD.html', all_code, 'gen_accessD_card_%s.html' % tag))

# The stand-in site's answers: access page, posted code, page file.
with open(os.path.join(HERE, 'routes.txt'), 'w') as f:
    f.write('# access page, posted cname code, page file (written by generate_pages.py)\n')
    for route in ROUTES:
        f.write('%s %s %s\n' % route)
