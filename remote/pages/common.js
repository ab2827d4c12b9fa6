// Shared by both pages: one WebSocket to the show, opened again whenever it drops (the
// classroom's Wi-Fi comes and goes), and a few helpers that only ever put text into the page.
"use strict";

const kc = {
  // Builds an element with text content only: nothing from the network becomes markup.
  el(tag, cls, text) {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined && text !== null) e.textContent = String(text);
    return e;
  },
  colour(c) {
    return /^#[0-9a-fA-F]{6}$/.test(c) ? c : "#888888";
  },
  // hello: the message that proves who we are; onState: each state; onOther: other messages;
  // onStatus(text, ok): the connection's state for the status line.
  connect(hello, handlers) {
    let socket = null;
    let wait = 500;
    let refused = false;
    const open = () => {
      if (refused) return;
      handlers.onStatus("Đang kết nối…", false);
      socket = new WebSocket((location.protocol === "https:" ? "wss://" : "ws://") + location.host + "/ws");
      socket.onopen = () => {
        wait = 500;
        socket.send(JSON.stringify(hello));
      };
      socket.onmessage = (event) => {
        let m;
        try { m = JSON.parse(event.data); } catch (e) { return; }
        if (!m || typeof m !== "object") return;
        handlers.onStatus("Đã kết nối", true);
        if (m.type === "state") handlers.onState(m);
        else if (handlers.onOther) handlers.onOther(m);
      };
      socket.onclose = (event) => {
        socket = null;
        if (event.code === 4403) {
          // The secret or the room code is wrong (or the show was opened again): trying again
          // would change nothing.
          refused = true;
          handlers.onStatus(hello.hello === "teacher"
            ? "Mã không đúng: hãy quét lại mã QR trên máy tính."
            : "Mã phòng không đúng: hãy quét lại mã QR hoặc nhập lại mã.", false);
          if (handlers.onRefused) handlers.onRefused();
          return;
        }
        handlers.onStatus("Mất kết nối, đang thử lại…", false);
        setTimeout(open, wait);
        wait = Math.min(wait * 2, 5000);
      };
    };
    open();
    return {
      send(message) {
        if (socket && socket.readyState === WebSocket.OPEN) {
          socket.send(JSON.stringify(message));
          return true;
        }
        return false;
      },
    };
  },
  // What follows the "#" of the address, letters and digits only.
  fragment() {
    return decodeURIComponent(location.hash.replace(/^#/, "")).replace(/[^0-9A-Za-z]/g, "");
  },
};
