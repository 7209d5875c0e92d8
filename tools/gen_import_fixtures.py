#!/usr/bin/python3
"""Writes the small .xls workbooks of the product import tests into tests/data/import/.

Run once (python3-xlwt); the output is committed. Each workbook covers one kind of input:
mapped and unmapped cells, numbers, dates, formulas, error cells, CJK text, an empty header
cell, duplicate headers, a header-only sheet, an empty workbook, and broken files.
"""
import datetime
import os
import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "tests", "data", "import")


def path(name):
    return os.path.join(OUT, name)


def products():
    # Columns: 名称 | 条码 | 进价 | 上限 | (empty header) | 积分 | 名称 | 日期 | 公式 | 错误
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("商品")
    wb.add_sheet("第二页").write(0, 0, "不读这一页")
    date_style = xlwt.easyxf(num_format_str="YYYY-MM-DD")
    headers = ["名称", "条码", "进价", "上限", "", "积分", "名称", "日期", "公式", "错误"]
    for c, h in enumerate(headers):
        if h:
            ws.write(0, c, h)
    rows = [
        # name, barcode (number), price, upper limit, unnamed, points, name again, date, formula, error
        ["诺基亚 N95 \"黑\"", 6901234567890, 12.5, 50, "x", "abc", "重复列", datetime.date(2024, 3, 1), None, None],
        ["50%_折扣'机", 12345678901234567890, "8.25", "", 7, 3, "", "", None, None],
        ["", 1.5, "", "", "", "", "", "", None, None],
    ]
    for r, values in enumerate(rows, start=1):
        for c, v in enumerate(values):
            if c == 7 and isinstance(v, datetime.date):
                ws.write(r, c, v, date_style)
            elif c == 8:
                ws.write(r, c, xlwt.Formula("C%d*2" % (r + 1)))
            elif c == 9:
                ws.row(r).set_cell_error(c, "#DIV/0!")
            elif v != "":
                ws.write(r, c, v)
    wb.save(path("products.xls"))


def three():
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Sheet1")
    ws.write(0, 0, "名称")
    ws.write(0, 1, "零售价")
    for r, (name, price) in enumerate([("甲", 1), ("乙", 2.5), ("丙", 1e-5)], start=1):
        ws.write(r, 0, name)
        ws.write(r, 1, price)
    wb.save(path("three.xls"))


def header_only():
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Sheet1")
    ws.write(0, 0, "名称")
    ws.write(0, 1, "条码")
    wb.save(path("header_only.xls"))


def empty():
    wb = xlwt.Workbook(encoding="utf-8")
    wb.add_sheet("Sheet1")
    wb.save(path("empty.xls"))


def broken():
    with open(path("products.xls"), "rb") as f:
        data = f.read()
    # damaged: the first half of a real workbook
    with open(path("damaged.xls"), "wb") as f:
        f.write(data[: len(data) // 2])
    # a text file that only bears the extension
    with open(path("not_a_workbook.xls"), "wb") as f:
        f.write("名称,条码\n甲,1\n".encode("utf-8"))
    # password protected: the workbook's PASSWORD record (0x0013, 2 bytes) turned into FILEPASS
    # (0x002F), which marks the stream as encrypted
    marker = b"\x13\x00\x02\x00\x00\x00"
    assert data.count(marker) >= 1
    with open(path("protected.xls"), "wb") as f:
        f.write(data.replace(marker, b"\x2f\x00\x02\x00\x00\x00", 1))
    # another extension
    with open(path("products.xlsx"), "wb") as f:
        f.write(data)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    products()
    three()
    header_only()
    empty()
    broken()
