"use strict";
document.getElementById("join").addEventListener("submit", (event) => {
  event.preventDefault();
  const code = document.getElementById("room").value.replace(/[^0-9]/g, "");
  if (code.length === 6) location.href = "/groups#" + code;
});
