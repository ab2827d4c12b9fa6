// The groups' page: choose your team, then one big buzzer. The show decides who was first;
// the page only says what the show answered.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);
  const room = kc.fragment();
  let team = Number(sessionStorage.getItem("kc.team." + room)) || 0;
  let state = null;
  let answer = "";  // what the show said to our last press, until the state moves on

  const link = kc.connect({ hello: "group", room }, {
    onStatus(text, ok) {
      $("status").textContent = text;
      $("status").classList.toggle("ok", ok);
    },
    onState(s) {
      // A new question (buzzers open again) or a verdict clears the last answer.
      if (state && (s.open !== state.open || s.answering !== state.answering) && answer !== "locked") answer = "";
      if (answer === "locked" && s.answering !== team) answer = "";
      state = s;
      draw();
    },
    onOther(m) {
      if (m.type === "buzz" && m.team === team) {
        answer = m.result;
        draw();
      }
    },
  });

  $("buzzer").addEventListener("click", () => {
    if (team) link.send({ buzz: team });
    if (navigator.vibrate) navigator.vibrate(40);
  });
  $("change").addEventListener("click", () => {
    team = 0;
    sessionStorage.removeItem("kc.team." + room);
    draw();
  });

  function teamOf(n) {
    return ((state && state.teams) || []).find((t) => t.n === n);
  }

  function draw() {
    const teams = (state && state.teams) || [];
    if (team && !teamOf(team)) team = 0;
    $("choose").hidden = team !== 0;
    $("buzzerPage").hidden = team === 0;
    $("noTeams").hidden = teams.length !== 0;
    const list = $("teamList");
    list.replaceChildren();
    teams.forEach((t) => {
      const b = kc.el("button", "teamButton", t.name);
      b.style.background = kc.colour(t.colour);
      b.addEventListener("click", () => {
        team = t.n;
        answer = "";
        sessionStorage.setItem("kc.team." + room, String(team));
        draw();
      });
      list.appendChild(b);
    });
    if (!team) {
      $("heading").textContent = "Chọn nhóm của em";
      return;
    }
    const mine = teamOf(team);
    $("heading").textContent = mine ? mine.name : "";
    const buzzer = $("buzzer");
    buzzer.style.background = kc.colour(mine && mine.colour);
    const answering = teamOf(state.answering);
    let text;
    let look = "";
    if (!state.buzzer) {
      text = "Trò chơi không dùng chuông: thầy cô chọn nhóm trả lời.";
    } else if (answer === "locked" || state.answering === team) {
      text = "Nhóm em được trả lời!";
      look = "locked";
    } else if (answer === "late") {
      text = answering ? "Chậm rồi: " + answering.name + " bấm trước." : "Chưa đến lúc bấm.";
      look = "late";
    } else if (answering) {
      text = answering.name + " đang trả lời.";
      look = "late";
    } else if (state.open) {
      text = "Bấm ngay!";
      look = "open";
    } else {
      text = "Chờ câu hỏi…";
    }
    $("message").textContent = text;
    buzzer.className = "buzzer " + look;
    document.body.dataset.buzz = look;
  }
})();
