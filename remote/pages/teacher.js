// The teacher's page: the show's state drawn afresh at every message, and buttons that send
// the presenter keys and the console's actions.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);
  const link = kc.connect({ hello: "teacher", secret: kc.fragment() }, {
    onStatus(text, ok) {
      $("status").textContent = text;
      $("status").classList.toggle("ok", ok);
    },
    onState: draw,
  });

  document.querySelectorAll("[data-key]").forEach((b) =>
    b.addEventListener("click", () => link.send({ key: b.dataset.key })));
  document.querySelectorAll("[data-clock]").forEach((b) =>
    b.addEventListener("click", () => link.send({ clock: b.dataset.clock })));

  function answerLine(row) {
    // The answer with its key letter marked; each letter a text node.
    const line = kc.el("span", "letters");
    Array.from(row.answer).forEach((ch, i) => {
      line.appendChild(kc.el("span", i + 1 === row.key ? "key" : "", ch));
    });
    return line;
  }

  function draw(s) {
    $("title").textContent = s.title || "Kelvora Crossword";
    document.body.classList.toggle("blanked", !!s.blanked);
    $("blank").textContent = s.blanked ? "Hiện lại" : "Màn đen";
    $("enter").textContent = s.welcome ? "Vào trò chơi" : "Hiện câu hỏi";
    $("asked").textContent = s.welcome ? "Trang chào: bấm “Vào trò chơi”"
      : s.keywordAsked ? "Câu hỏi từ khóa"
      : s.current ? "Hàng " + s.current + (s.questionUp ? "" : " (đã ẩn hoặc đã chấm)")
      : "Chưa hỏi câu nào";
    $("question").textContent = s.question || "";
    $("answer").textContent = s.answer || "";
    const c = s.clock || {};
    $("seconds").textContent = typeof c.seconds === "number" ? c.seconds : "–";
    $("seconds").classList.toggle("counting", !!c.counting);
    $("undo").disabled = !s.canUndo;

    const rows = $("rows");
    rows.replaceChildren();
    (s.rows || []).forEach((row) => {
      const li = kc.el("li", "row " + row.state + (row.n === s.lit ? " lit" : ""));
      const b = kc.el("button", "rowButton");
      b.appendChild(kc.el("span", "n", row.n));
      b.appendChild(answerLine(row));
      b.appendChild(kc.el("span", "state",
        row.state === "right" ? "đúng" : row.state === "wrong" ? "sai" : ""));
      b.addEventListener("click", () => link.send({ light: row.n }));
      li.appendChild(b);
      li.appendChild(kc.el("div", "rowQuestion", row.question));
      rows.appendChild(li);
    });
    $("keywordAnswer").textContent = s.keyword || "";
    $("keywordQuestion").textContent = s.keywordQuestion || "";

    const teams = s.teams || [];
    $("teamsCard").hidden = teams.length === 0;
    const box = $("teams");
    box.replaceChildren();
    teams.forEach((t) => {
      const line = kc.el("div", "team" + (t.n === s.answering ? " answering" : ""));
      const swatch = kc.el("span", "swatch");
      swatch.style.background = kc.colour(t.colour);
      line.appendChild(swatch);
      line.appendChild(kc.el("span", "name", t.name));
      line.appendChild(kc.el("span", "score", t.score));
      const less = kc.el("button", "less", "−" + s.step);
      less.addEventListener("click", () => link.send({ score: t.n, delta: -1 }));
      const more = kc.el("button", "more", "+" + s.step);
      more.addEventListener("click", () => link.send({ score: t.n, delta: 1 }));
      const answer = kc.el("button", "choose", t.n === s.answering ? "Đang trả lời" : "Trả lời");
      answer.addEventListener("click", () => link.send({ team: t.n }));
      line.append(less, more, answer);
      box.appendChild(line);
    });
  }
})();
